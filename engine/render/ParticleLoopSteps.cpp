/*
 * Hooks the particle simulation into the frame loop: a step in Animation starts the update with
 * the frame's delta time, a step in LateUpdate ends it, and both do nothing while the world has no
 * RenderSystem.
 */
#include "engine/render/ParticleLoopSteps.h"

#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

SANDBOX_SUBSYSTEM(ParticleLoopSteps, 100000);

void ParticleLoopSteps::AddLoopSteps(PlayerLoopSystem& loop) {
    // The lambdas capture this pointer rather than the subsystem, and look the RenderSystem up on
    // each run.
    World* world = &_world;
    loop.InsertStep(LoopPhase::Animation, {std::string(LoopStepRender::ParticleBeginUpdate), [world] {
        if (RenderSystem* rs = world->Get<RenderSystem>()) rs->UpdateParticlesBegin(world->GetClock().DeltaTime());
                                           }});
    loop.InsertStep(LoopPhase::LateUpdate, {std::string(LoopStepRender::ParticleEndUpdate), [world] {
                                                if (RenderSystem* rs = world->Get<RenderSystem>())
                                                    rs->UpdateParticlesEnd();
                                            }});
}

}  // namespace Engine
