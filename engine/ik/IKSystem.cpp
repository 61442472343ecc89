/*
 * Keeps registered solvers sorted by instance id and runs them from one late-update step. During
 * Step the list keeps its size: Add queues newcomers and Remove leaves a null, and both are
 * settled at the end.
 */
#include "engine/ik/IKSystem.h"

#include <algorithm>

#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "engine/ik/IKSolver.h"

namespace Engine {

// After the puppet's subsystem, so its write step is already in the loop to be placed before.
SANDBOX_SUBSYSTEM(IKSystem, 415);

IKSystem::IKSystem(World& world) : _world(world) { _solvers.reserve(256); }

void IKSystem::AddLoopSteps(PlayerLoopSystem& loop) {
    // The animated pose gets its IK before the puppet reads it as the muscles' targets.
    PlayerLoopStep step{std::string(StepName), [this] { Step(_world.GetClock().deltaTime); }};
    // Without a PuppetWrite step in the loop, the step is placed by the LateUpdate step instead.
    if (!loop.InsertStepBefore(LoopPhase::LateUpdate, step, "PuppetWrite"))
        loop.InsertStep(LoopPhase::LateUpdate, std::move(step), LoopStep::LateUpdate);
}

void IKSystem::Add(IKSolver* solver) {
    if (_stepping) {
        _added.push_back(solver);
        return;
    }
    if (std::find(_solvers.begin(), _solvers.end(), solver) != _solvers.end()) return;
    // The comparison reads every solver it meets, so the list must hold no nulls here.
    auto at = std::upper_bound(_solvers.begin(), _solvers.end(), solver,
                               [](const IKSolver* a, const IKSolver* b) { return a->InstanceId() < b->InstanceId(); });
    _solvers.insert(at, solver);
}

void IKSystem::Remove(IKSolver* solver) {
    // Also drops a solver that was added and removed within the same step.
    std::erase(_added, solver);
    auto it = std::find(_solvers.begin(), _solvers.end(), solver);
    if (it == _solvers.end()) return;
    if (_stepping) {
        *it = nullptr;
        _dirty = true;
    } else {
        _solvers.erase(it);
    }
}

void IKSystem::Step(float deltaTime) {
    _stepping = true;
    for (size_t i = 0; i < _solvers.size(); ++i)
        if (IKSolver* s = _solvers[i]) s->Tick(deltaTime);
    // A separate pass, so every solver's time has advanced before the first one solves.
    for (size_t i = 0; i < _solvers.size(); ++i)
        if (IKSolver* s = _solvers[i]; s && s->UpdatesAutomatically()) s->Solve();
    _stepping = false;
    if (_dirty) {
        std::erase(_solvers, nullptr);
        _dirty = false;
    }
    // Comes after _stepping is cleared, or Add would queue into the list being walked, and after
    // the nulls are erased.
    for (IKSolver* s : _added) Add(s);
    _added.clear();
}

}  // namespace Engine
