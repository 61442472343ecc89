/*
 * Makes the animation code known to the engine's registry: enum value names, type names, a loader
 * for ".anim" files and the AnimationSystem subsystem. RegisterEngineModules calls it after
 * physics and before rendering. Nothing is animated here.
 */
#include "engine/anim/AnimModule.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorGraph.h"
#include "engine/anim/Blend2DState.h"
#include "engine/anim/BodyMask.h"
#include "engine/anim/ClipLoader.h"
#include "engine/anim/ClipTransition.h"
#include "engine/anim/Humanoid.h"
#include "engine/anim/synth/ClimbGenerator.h"
#include "engine/anim/synth/GaitGenerator.h"
#include "engine/core/Registry.h"

namespace Engine {

void RegisterAnimModule(Registry& r) {
    // Each name is paired with its number by hand, in this and the calls below, so a change to one
    // of these enums has to be repeated here.
    r.AddEnum<GraphParameterKind>({{"Float", 0}, {"Int", 1}, {"Bool", 2}, {"Trigger", 3}});
    r.AddEnum<GraphConditionMode>(
        {{"If", 0}, {"IfNot", 1}, {"Greater", 2}, {"Less", 3}, {"Equals", 4}, {"NotEqual", 5}});
    r.AddEnum<FadeMode>({{"FixedSpeed", 0}, {"FixedDuration", 1}});
    r.AddEnum<Blend2DMode>({{"Cartesian", 0}, {"Directional", 1}});
    r.AddType<AnimationPlayer>("AnimationPlayer");
    r.AddType<AnimatorController>("AnimatorController");
    r.AddType<GraphParameter>("GraphParameter");
    r.AddType<GraphBlend>("GraphBlend");
    r.AddType<GraphState>("GraphState");
    r.AddType<GraphCondition>("GraphCondition");
    r.AddType<GraphTransition>("GraphTransition");
    r.AddType<AnimatorGraph>("AnimatorGraph");
    r.AddType<BodyMask>("BodyMask");
    r.AddType<ClipTransition>("ClipTransition");
    r.AddType<Blend1DChild>("Blend1DChild");
    r.AddType<Blend1DTransition>("Blend1DTransition");
    r.AddType<Blend2DChild>("Blend2DChild");
    r.AddType<Blend2DTransition>("Blend2DTransition");
    r.AddType<Humanoid>("Humanoid");
    r.AddType<Synth::ClimbParams>("ClimbParams");
    r.AddType<Synth::GaitParams>("GaitParams");
    // The explicit return type turns what ClipLoader::Load returns into the shared Asset pointer
    // this loader hands back; the path and the error text pass straight through.
    r.AddLoader(".anim", [](const std::string& path, std::string& outError) -> std::shared_ptr<Asset> {
        return ClipLoader::Load(path, outError);
    });
    // Among subsystems that share order 400, the place of this call decides which is created
    // first.
    r.AddSubsystem<AnimationSystem>(400);
}

}  // namespace Engine
