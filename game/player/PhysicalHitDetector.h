#pragma once
// A procedural flinch of the animated body from collision impulses: a hard knock from a moving
// body turns the bones above the shape it struck.
#include "engine/anim/Humanoid.h"  // HitReaction.h keeps a Ref to one
#include "engine/core/Core.h"
#include "engine/ik/HitReaction.h"

class PhysicalHitDetector : public Engine::Behaviour {
    SANDBOX_REFLECT(PhysicalHitDetector);

public:
    void OnCollisionEnter(const Engine::Collision& collision) override;

private:
    Engine::Ref<Engine::HitReaction> _hitReaction;
    float _minImpulse = 10.0f;
    float _clampImpulse = 100.0f;
};
