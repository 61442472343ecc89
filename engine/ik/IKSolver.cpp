/*
 * Holds the solve sequence and registration that IK solvers share. Solve checks Ready, then runs
 * OnSolve between its two events, while OnEnable and OnDisable put the solver into the world's
 * IKSystem and take it out.
 */
#include "engine/ik/IKSolver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ik/IKSystem.h"

namespace Engine {

SANDBOX_REGISTER(IKSolver) {
    t.Field("_weight", &IKSolver::_weight)
        .Field("_autoUpdate", &IKSolver::_autoUpdate)
        .Method("Solve", &IKSolver::Solve);
}

void IKSolver::SetWeight(float weight) { _weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f; }

void IKSolver::SetUpdateAutomatically(bool on) { _autoUpdate = on; }

void IKSolver::Solve() {
    if (!Ready()) return;
    OnPreSolve.Invoke(*this);
    // The weight is read after OnPreSolve, so a handler can still change it. At 0 both events are
    // raised all the same.
    if (_weight > 0.0f) OnSolve();
    OnPostSolve.Invoke(*this);
}

void IKSolver::OnEnable() {
    if (IKSystem* s = GetWorld().Get<IKSystem>()) {
        s->Add(this);
        _registered = true;
    }
}

void IKSolver::OnDisable() {
    // OnDestroy comes here too; the flag makes a second call do nothing.
    if (_registered)
        if (IKSystem* s = GetWorld().Get<IKSystem>()) s->Remove(this);
    _registered = false;
}

void IKSolver::OnDestroy() { OnDisable(); }

void IKSolver::WarnOnce(const char* what) {
    if (_warned) return;
    _warned = true;
    Log::Warning("{}: {} is not set up: {}", GetGameObject() ? GetTransform()->Path() : std::string("IK"), TypeName(),
                 what);
}

}  // namespace Engine
