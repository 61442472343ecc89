/*
 * Enters the rendering enums, types and two subsystems into a Registry under fixed text names. It
 * keeps no state of its own: a single function makes the calls in sequence on the registry passed
 * in.
 */
#include "engine/render/RenderModule.h"

#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalProjector.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outlinable.h"
#include "engine/render/ParticleLoopSteps.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessSettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/SegmentedRenderer.h"

namespace Engine {

void RegisterRenderModule(Registry& r) {
    // The numbers are written by hand beside the names, so a change to one of these enums has to
    // be repeated here; for example, "Depth" is tied to the value 2 of CameraClearFlags.
    r.AddEnum<CameraClearFlags>({{"Skybox", 0}, {"SolidColor", 1}, {"Depth", 2}, {"Nothing", 3}});
    r.AddEnum<LightType>({{"Directional", 0}, {"Point", 1}});
    r.AddEnum<LightShadows>({{"None", 0}, {"Hard", 1}, {"Soft", 2}});
    r.AddEnum<ParticleShape>({{"Point", 0}, {"Sphere", 1}, {"Hemisphere", 2}, {"Cone", 3}, {"Box", 4}});
    r.AddEnum<ParticleSpace>({{"Local", 0}, {"World", 1}});
    r.AddType<Camera>("Camera");
    r.AddType<DecalProjector>("DecalProjector");
    r.AddType<Light>("Light");
    r.AddType<LineRenderer>("LineRenderer");
    r.AddType<Material>("Material");
    r.AddType<MeshRenderer>("MeshRenderer");
    r.AddType<Outlinable>("Outlinable");
    r.AddType<ParticleBurst>("ParticleBurst");
    r.AddType<ParticleSystem>("ParticleSystem");
    r.AddType<PostProcessSettings>("PostProcessSettings");
    r.AddType<Renderer>("Renderer");
    r.AddType<RenderSettings>("RenderSettings");
    r.AddType<SceneLighting>("SceneLighting");
    r.AddType<RendererPart>("RendererPart");
    r.AddType<SegmentedRenderer>("SegmentedRenderer");
    // The far larger number goes with ParticleLoopSteps being created after the other modules,
    // which lets its steps come last in their phases.
    r.AddSubsystem<ParticleLoopSteps>(100000);
    r.AddSubsystem<RenderSystem>(40);
}

}  // namespace Engine
