#pragma once
// Marks where its weapon's rays hit the level: a projected decal and a puff of impact
// particles, on objects marked static only (a mark on a bot or a crate would hang in the air
// once it moved). Marks come from the object pool and the oldest is reused once a World holds
// MaxDecals of them, so a long fight never piles up geometry.
#include "engine/core/Core.h"
#include "engine/physics/RaycastHit.h"

class AbstractWeapon;

class DecalCast : public Engine::Behaviour {
    SANDBOX_REFLECT(DecalCast);

public:
    static constexpr int MaxDecals = 96;
    static constexpr int MaxImpacts = 24;

    void OnStart() override;
    void OnDestroy() override;

private:
    void OnWeaponHit(const Engine::RaycastHit& hit);

    Engine::Ref<Engine::GameObject> _decal;
    Engine::Ref<Engine::GameObject> _impactParticles;
    Engine::Ref<AbstractWeapon> _weapon;
    bool _subscribed = false;
};
