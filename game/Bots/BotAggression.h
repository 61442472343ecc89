#pragma once
// An aggressive bot's attack: it holds the target and the aiming cycle (aim 1 s, hold 0.5 s,
// fire), and decides each shot's hit with a line from its gun to the target.
#include "engine/core/Core.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

class ShootTracer;

namespace Bots {

class BotStates;
class BotWeapons;

class BotAggression : public Engine::Behaviour {
    SANDBOX_REFLECT(BotAggression);

public:
    static constexpr float AimSeconds = 1.0f;
    static constexpr float HoldSeconds = 0.5f;
    static constexpr int ShotDamage = 100;

    Engine::Transform* Target() const { return _target.Get(); }
    bool InShootingPosition() const { return _prepareGunTime > 0.0f || _isShootPrepared; }
    bool IsShootPrepared() const { return _isShootPrepared; }
    float PrepareGunTime() const { return _prepareGunTime; }
    Engine::Event<> OnShootPreparing;

    void SetTarget(Engine::Transform* target);
    // Every frame while the bot stands and aims.
    void PrepareToShoot();

    void OnCreate() override;
    void OnDisable() override;

private:
    void Shoot();
    bool FirstHit(const glm::vec3& start, const glm::vec3& end, Engine::RaycastHit& outHit) const;

    Engine::Ref<Engine::Transform> _gunPosition;
    Engine::LayerMask _shootLayers = Engine::DefaultRaycastLayers;
    Engine::Ref<BotWeapons> _weapon;
    Engine::Ref<Engine::GameObject> _bloodEffect;  // template, copies from the pool
    Engine::Ref<Engine::Transform> _aim;
    Engine::Ref<ShootTracer> _tracer;  // template, copies from the pool

    Engine::Ref<Engine::Transform> _target;
    Engine::Ref<BotStates> _states;
    float _prepareGunTime = 0.0f;
    bool _isShootPrepared = false;
};

}  // namespace Bots
