#pragma once
// Base of the puppet's behaviours: components the puppet calls at the moments below. One
// behaviour is active at a time (Activate switches); the active one and every behaviour marked
// forced active get the per-step hooks, as long as their component is enabled.
//
// The puppet finds its behaviours when it is set up: on its own object, below it, or below
// the puppet's parent (a "Behaviours" object next to it). Set _puppet to tie a behaviour to one
// puppet when several share a parent. A behaviour added later joins at its creation; a derived
// behaviour that overrides OnCreate calls PuppetBehaviour::OnCreate.
//
// OnInitiate runs when the puppet is set up, which may come before the behaviour's own OnCreate.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"
#include "engine/physics/LayerMask.h"

namespace Engine {

class Muscle;
class Puppet;
struct MuscleCollision;

class PuppetBehaviour : public Behaviour {
    SANDBOX_REFLECT(PuppetBehaviour);

public:
    Puppet* GetPuppet() const;
    // The puppet's active behaviour is this one.
    bool IsActive() const;
    // Makes this the puppet's active behaviour (the previous one is deactivated); activating
    // the active behaviour again runs OnActivate again.
    void Activate();
    bool ForceActive() const { return _forceActive; }
    // Puts the animated model's root on the ground below it: a ray from one unit above the
    // root, along its down axis, against `groundLayers` (bodies of this puppet are skipped).
    // False (and nothing moves) when nothing is hit within `maxDistance` below the root.
    bool GroundTarget(LayerMask groundLayers, float maxDistance = 4.0f);

    void OnCreate() override;

    // ---- hooks the puppet calls
    // Once, when the puppet is set up.
    virtual void OnInitiate() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    // The puppet was switched on again, or came back from kinematic to active mode.
    virtual void OnReactivate() {}
    // Every physics step, before the muscles work, with the step's duration.
    virtual void OnPuppetFixedUpdate(float /*dt*/) {}
    // Every frame after all frame updates, before the ragdoll's pose is written, with the frame time.
    virtual void OnPuppetLateUpdate(float /*dt*/) {}
    // A dead or frozen puppet became alive.
    virtual void OnResurrect() {}
    virtual void OnMuscleReconnected(Muscle& /*muscle*/) {}
    // A body of the puppet met something (contact begin, with the impulse of its first step).
    virtual void OnMuscleCollision(const MuscleCollision& /*collision*/) {}

protected:
    void SetForceActive(bool value) { _forceActive = value; }

private:
    friend class Puppet;
    Ref<Puppet> _puppet;
    bool _forceActive = false;
    bool _initiated = false;
};

}  // namespace Engine
