/*
 * Edits a copy of the current frame loop and installs it, or installs the default one; the edit
 * has no effect on the world until InstallLoop.
 */
#include "game/foundation/ChangePlayerLoop.h"

#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

SANDBOX_REGISTER(ChangePlayerLoop) { t.Field("defaultLoop", &ChangePlayerLoop::defaultLoop); }

bool ChangePlayerLoop::MoveParticleBegin(Engine::PlayerLoopSystem& loop) {
    int late = -1;
    for (size_t i = 0; i < loop.phases.size(); ++i)
        if (loop.phases[i].name == Engine::LoopPhase::LateUpdate) late = static_cast<int>(i);
    // A phase is needed on both sides: with the late update at index 3, the step has to be in
    // phase 2 and goes to the end of phase 4. The checks come before RemoveStep, so a refusal
    // takes nothing out.
    if (late <= 0 || late + 1 >= static_cast<int>(loop.phases.size())) return false;
    if (loop.FindStepPhase(ParticleBeginStep) != late - 1) return false;
    Engine::PlayerLoopStep step = loop.RemoveStep(ParticleBeginStep);
    loop.phases[static_cast<size_t>(late + 1)].steps.push_back(std::move(step));
    return true;
}

void ChangePlayerLoop::OnStart() {
    Engine::World& world = GetWorld();
    if (defaultLoop) {
        world.InstallLoop(world.DefaultLoop());
        return;
    }
    Engine::PlayerLoopSystem loop = world.CurrentLoop();
    if (!MoveParticleBegin(loop))
        Engine::Log::Warning("ChangePlayerLoop: no \"{}\" step before the late update; the frame loop stays as it is",
                             ParticleBeginStep);
    world.InstallLoop(std::move(loop));
}
