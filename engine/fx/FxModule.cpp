/*
 * Registers the fx types, the names of the feedback types and the object pool, so that templates
 * can name them.
 */
#include "engine/fx/FxModule.h"

#include "engine/core/Registry.h"
#include "engine/fx/FeedbackEffect.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/fx/LaserBeam.h"
#include "engine/fx/ObjectPool.h"
#include "engine/fx/PooledObject.h"

namespace Engine {

void RegisterFxModule(Registry& r) {
    // The numbers must follow the order of FeedbackType, counted from 0: a type inserted in the
    // middle shifts those after it, and templates would then get the wrong step.
    r.AddEnum<FeedbackType>({{"Sound", 0},
                             {"Particles", 1},
                             {"CameraShake", 2},
                             {"MaterialFlash", 3},
                             {"MaterialSwap", 4},
                             {"ScalePunch", 5},
                             {"SetActive", 6},
                             {"Destroy", 7},
                             {"Haptic", 8},
                             {"Events", 9}});
    r.AddType<FeedbackEffect>("FeedbackEffect");
    r.AddType<FeedbackPlayer>("FeedbackPlayer");
    r.AddType<LaserBeam>("LaserBeam");
    r.AddType<PooledObject>("PooledObject");
    r.AddSubsystem<ObjectPool>(400);
}

}  // namespace Engine
