#pragma once
// Base of our IK solvers. A solver either updates by itself (every frame in the late update,
// after the scripts' late updates and before the puppet reads the animated pose) or is
// solved by hand with Solve() (the weapon IK passes after the puppet has written the ragdoll
// pose). Switching automatic updates off does not stop Solve().
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {

class IKSolver : public Behaviour {
    SANDBOX_REFLECT(IKSolver);

public:
    // The solver's overall weight (0 none, 1 full).
    float Weight() const { return _weight; }
    void SetWeight(float weight);

    bool UpdatesAutomatically() const { return _autoUpdate; }
    void SetUpdateAutomatically(bool on);

    // Solves now on the current pose.
    void Solve();
    // Raised around every solve; effects hook in here to adjust targets.
    Event<IKSolver&> OnPreSolve;
    Event<IKSolver&> OnPostSolve;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // False when the solver cannot run (missing bones); the reason is logged once.
    virtual bool Ready() = 0;
    virtual void OnSolve() = 0;
    // Runs every frame for solvers that keep time (effects that decay), whether or not
    // they solve by themselves.
    virtual void Tick(float /*deltaTime*/) {}
    void WarnOnce(const char* what);

private:
    friend class IKSystem;
    float _weight = 1.0f;
    bool _autoUpdate = true;
    bool _warned = false;
    bool _registered = false;
};

}  // namespace Engine
