#include "game/Bots/BotAggression.h"

#include <array>

#include "engine/core/SettingCheck.h"
#include "engine/fx/ObjectPool.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/Bots/Barrier.h"
#include "game/Bots/BotStates.h"
#include "game/Bots/BotWeapons.h"
#include "game/player/Health.h"
#include "game/weapons/ShootTracer.h"

namespace Bots {
namespace {

constexpr glm::quat NoRotation{1.0f, 0.0f, 0.0f, 0.0f};

bool IsOnOrBelow(const Engine::Transform& t, const Engine::Transform& root) { return &t == &root || t.IsChildOf(root); }

}  // namespace

SANDBOX_DESCRIBE(BotAggression) {
    t.Field("_gunPosition", &BotAggression::_gunPosition)
        .Field("_shootLayers", &BotAggression::_shootLayers)
        .Field("_weapon", &BotAggression::_weapon)
        .Field("_bloodEffect", &BotAggression::_bloodEffect)
        .Field("_aim", &BotAggression::_aim)
        .Field("_tracer", &BotAggression::_tracer)
        .Method("PrepareToShoot", &BotAggression::PrepareToShoot);
}

void BotAggression::OnCreate() {
    _states = GetComponent<BotStates>();
    const std::string where = Engine::SettingWhere(*this);
    if (!_gunPosition) Engine::Log::Warning("{}: field _gunPosition: not set; shots start at the bot itself", where);
    if (!_aim) Engine::Log::Warning("{}: field _aim: not set; tracers start at the bot itself", where);
}

void BotAggression::OnDisable() {
    // The scheduled shot is cancelled with the object's activity; a prepared shot that never
    // fires would stop the bot from aiming again when it comes back.
    _isShootPrepared = false;
}

void BotAggression::SetTarget(Engine::Transform* target) {
    _target = target;
    if (BotStates* states = _states.Get()) states->Stop(BotStates::States::Aggressive);
}

void BotAggression::PrepareToShoot() {
    if (_isShootPrepared) return;
    _prepareGunTime += GetClock().DeltaTime();
    // A second of 60 Hz frames adds up to a hair under 1; that second is the aim.
    if (_prepareGunTime < AimSeconds - 1e-4f) return;
    _isShootPrepared = true;
    _prepareGunTime = 0.0f;
    OnShootPreparing.Invoke();
    Invoke([this] { Shoot(); }, HoldSeconds);
}

void BotAggression::Shoot() {
    _isShootPrepared = false;
    if (BotWeapons* weapon = _weapon.Get()) weapon->Shoot();
    Engine::Transform* target = _target.Get();
    if (!target) return;
    const glm::vec3 start = (_gunPosition ? _gunPosition.Get() : GetTransform())->Position();
    const glm::vec3 end = target->Position();
    Engine::RaycastHit hit;
    if (!FirstHit(start, end, hit)) return;

    Engine::ObjectPool* pool = GetWorld().Get<Engine::ObjectPool>();
    if (ShootTracer* tracer = _tracer.Get(); tracer && pool) {
        const glm::vec3 from = (_aim ? _aim.Get() : GetTransform())->Position();
        if (ShootTracer* copy = pool->Spawn(*tracer, from, NoRotation)) copy->Init(end);
    }

    Engine::GameObject* struck = hit.collider->GetGameObject();
    const int waterLayer = Engine::LayerMask::NameToLayer("Water");
    if (struck->Layer() == waterLayer || struck->GetComponent<Barrier>()) return;
    Health* health = hit.collider->GetComponentInParent<Health>();
    if (!health) return;
    // No damage source: a bot shot by another bot is not made aggressive by it.
    health->ApplyDamage(ShotDamage);
    if (health->HP() > 0 && _bloodEffect && pool) pool->Spawn(*_bloodEffect.Get(), hit.point, NoRotation);
}

// The nearest shape on the line that is not the bot's own; triggers count only when they are
// water (a pool's surface is a trigger volume, and it stops a bullet).
bool BotAggression::FirstHit(const glm::vec3& start, const glm::vec3& end, Engine::RaycastHit& outHit) const {
    const glm::vec3 line = end - start;
    const float length = glm::length(line);
    if (!(length > 1e-5f)) return false;
    std::array<Engine::RaycastHit, 32> hits;
    const int count = Engine::Physics(GetWorld())
                          .RaycastNonAlloc(start, line / length, hits, length, _shootLayers,
                                           Engine::QueryTriggerInteraction::Collide);
    const int waterLayer = Engine::LayerMask::NameToLayer("Water");
    const Engine::Transform& self = *GetTransform();
    bool found = false;
    for (int i = 0; i < count; ++i) {
        const Engine::RaycastHit& h = hits[static_cast<size_t>(i)];
        if (!h.collider || (found && h.distance >= outHit.distance)) continue;
        if (IsOnOrBelow(*h.collider->GetTransform(), self)) continue;
        if (h.collider->IsTrigger() && h.collider->GetGameObject()->Layer() != waterLayer) continue;
        outHit = h;
        found = true;
    }
    return found;
}

}  // namespace Bots
