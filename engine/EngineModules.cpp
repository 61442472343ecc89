#include "engine/EngineModules.h"

#include "engine/core/CoreModule.h"
#include "engine/core/Registry.h"
#ifndef SANDBOX_ONLY_CORE
#include "engine/anim/AnimModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/camera/CameraModule.h"
#include "engine/fx/FxModule.h"
#include "engine/ik/IKModule.h"
#include "engine/input/InputModule.h"
#include "engine/nav/NavModule.h"
#include "engine/navview/NavViewModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/puppet/PuppetModule.h"
#include "engine/render/RenderModule.h"
#include "engine/services/ServicesModule.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/UIModule.h"
#endif

namespace Engine {

void RegisterEngineModules(Registry& r) {
    RegisterCoreModule(r);
#ifndef SANDBOX_ONLY_CORE
    // Subsystems of equal order are created in the order they are added (animation before
    // the object pool), so this order is part of the frame's behaviour.
    RegisterPhysicsModule(r);
    RegisterAnimModule(r);
    RegisterRenderModule(r);
    RegisterInputModule(r);
    RegisterTweenModule(r);
    RegisterAudioModule(r);
    RegisterIKModule(r);
    RegisterPuppetModule(r);
    RegisterNavModule(r);
    RegisterUIModule(r);
    RegisterCameraModule(r);
    RegisterFxModule(r);
    RegisterNavViewModule(r);
    RegisterServicesModule(r);
#endif
}

}  // namespace Engine
