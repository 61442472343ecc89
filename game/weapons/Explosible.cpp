#include "game/weapons/Explosible.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/SettingCheck.h"
#include "engine/fx/ObjectPool.h"
#include "engine/fx/PooledObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/DecalProjector.h"
#include "game/player/Health.h"
#include "game/weapons/StaticExploder.h"

using namespace Engine;

namespace {
struct ScorchMarks {
    std::array<Ref<GameObject>, Explosible::MaxScorchMarks> marks{};
    size_t next = 0;
};

// The test CheckSetting makes, without the message it needs a string for.
bool OutOfRange(float value, float low) { return !(std::isfinite(value) && value >= low && value <= 3.4e38f); }

// Tops the pool up to `count` waiting copies of `original`.
void WarmTo(ObjectPool& pool, const GameObject& original, int count) {
    const int missing = count - pool.AvailableCount(original);
    if (missing > 0) pool.Prewarm(original, missing);
}
}  // namespace

SANDBOX_DESCRIBE(Explosible) {
    t.Field("_health", &Explosible::_health)
        .Field("_explosionPlayer", &Explosible::_explosionPlayer)
        .Field("_radius", &Explosible::_radius)
        .Field("_damage", &Explosible::_damage)
        .Field("_impulse", &Explosible::_impulse)
        .Field("_delay", &Explosible::_delay)
        .Field("_layerMask", &Explosible::_layerMask)
        .Field("_decal", &Explosible::_decal)
        .Method("ExplodeWithDelay", &Explosible::ExplodeWithDelay);
}

void Explosible::OnCreate() {
    Subscribe();
    _body = GetComponent<Rigidbody>();
    if (const Rigidbody* body = _body.Get()) _freshKinematic = body->IsKinematic();
    _shape = GetComponent<Collider>();
    if (const Collider* shape = _shape.Get()) _freshShapeEnabled = shape->Enabled();
    // What the explosion hides inside the object; the object itself is never switched off, or
    // the routine that puts it back would stop with it.
    if (const FeedbackPlayer* player = _explosionPlayer.Get())
        for (const FeedbackEffect& step : player->Feedbacks()) {
            if (step.type != FeedbackType::SetActive) continue;
            GameObject* target = step.target ? step.target.Get() : player->GetGameObject();
            if (target && target != GetGameObject() && target->GetTransform()->IsChildOf(*GetTransform()))
                _freshShown.emplace_back(target, target->ActiveSelf());
        }
}

void Explosible::Subscribe() {
    if (Health* h = _health.Get()) _deathSubscription = h->OnDeath.Add(this, [this] { ExplodeWithDelay(); });
}

void Explosible::OnStart() { CheckSettings(); }

void Explosible::OnDestroy() {
    if (Health* h = _health.Get()) h->OnDeath.Remove(_deathSubscription);
    _deathSubscription = 0;
}

bool Explosible::SettingsNeedReport() const {
    return OutOfRange(_radius, 0.01f) || OutOfRange(_delay, 0.0f) || OutOfRange(_impulse, -3.4e38f) || _damage < 0 ||
           !_explosionPlayer || !_decal || !_decal->GetComponentInChildren<DecalProjector>(true);
}

void Explosible::CheckSettings() {
    if (_checked) return;
    _checked = true;
    // Sound settings are the rule: they cost a copy of the object's path only when there is
    // something to say, so a bomb handed out for the first time in a salvo allocates nothing.
    if (!SettingsNeedReport()) return;
    const std::string where = SettingWhere(*this) + ": component Explosible";
    // A zero radius would divide the falloff by zero; a negative fuse would mean "before it was lit".
    CheckSetting(where, "field _radius", _radius, 5.0f, 0.01f);
    CheckSetting(where, "field _delay", _delay, 0.0f);
    CheckSetting(where, "field _impulse", _impulse, 10.0f, -3.4e38f);
    if (_damage < 0) {
        Log::Warning("{}: field _damage must be 0 or more, got {}; using 0", where, _damage);
        _damage = 0;
    }
    if (!_explosionPlayer)
        Log::Warning("{}: field _explosionPlayer: no feedback player; the explosion will be silent and unseen", where);
    if (!_decal) Log::Warning("{}: field _decal: no decal template; the explosion will leave no scorch mark", where);
    else if (!_decal->GetComponentInChildren<DecalProjector>(true)) {
        Log::Warning("{}: field _decal: template '{}' has no DecalProjector; the explosion will leave no scorch mark",
                     where, _decal->Name());
        _decal = nullptr;
    }
}

void Explosible::ExplodeWithDelay() {
    if (_fuse) return;
    CheckSettings();
    _fuse = StartRoutine(Fuse());
}

bool Explosible::FromPool() const {
    // A copy of a pooled copy (the tool gun's duplicate, a loaded save) carries the marker but
    // not the template it came from: it is no pool's to take back.
    const PooledObject* marker = GetComponent<PooledObject>();
    return marker && !marker->InPool() && Object::Resolve(marker->Original()) && GetWorld().Get<ObjectPool>();
}

Routine Explosible::Fuse() {
    co_await Wait(_delay);
    _exploded = true;
    World& world = GetWorld();
    const bool pooled = FromPool();
    if (!pooled) Destroy(GetGameObject(), RemoveDelay);
    const glm::vec3 p = GetTransform()->Position();
    std::array<char, 96> line{};
    const auto written =
        fmt::format_to_n(line.data(), line.size(), "Explosion in ({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z);
    Log::Debug(std::string_view(line.data(), std::min(written.size, line.size())));
    if (FeedbackPlayer* player = _explosionPlayer.Get()) player->Play(p);
    // Kept by handle: the explosion's deaths may take the template's users with them.
    const Ref<GameObject> decal = _decal;
    StaticExploder::ExplodeInPostiton(world, p, _radius, _layerMask, _impulse, _damage);
    if (const GameObject* d = decal.Get()) LeaveScorchMark(world, *d, p);
    OnExploded.Invoke();
    if (!pooled) co_return;
    co_await Wait(RemoveDelay);
    ReturnToPool();
}

void Explosible::LeaveScorchMark(World& world, const GameObject& decal, const glm::vec3& point) {
    ScorchMarks& scorch = world.Local<ScorchMarks>();
    Ref<GameObject>& slot = scorch.marks[scorch.next];
    ObjectPool* pool = world.Get<ObjectPool>();
    // The oldest mark goes back to the pool and, as the newest, is usually the one handed out next.
    if (GameObject* oldest = slot.Get()) {
        if (pool) pool->Despawn(oldest);
        else Destroy(oldest);
    }
    const glm::quat upright(1, 0, 0, 0);
    slot = pool ? pool->Spawn(decal, point, upright) : Instantiate(decal, point, upright);
    scorch.next = (scorch.next + 1) % scorch.marks.size();
}

void Explosible::ReturnToPool() {
    ObjectPool* pool = GetWorld().Get<ObjectPool>();
    if (!pool || !FromPool()) {
        // Its template went while it burnt (a level unload): nothing to return it to.
        Destroy(GetGameObject());
        return;
    }
    // The fuse routine is the caller and ends with this call.
    _fuse = {};
    _exploded = false;
    OnExploded.Clear();
    // A Health outside the object (a charge wired to something it sits on) is not its to reset.
    if (Health* h = _health.Get(); h && h->GetTransform()->IsChildOf(*GetTransform())) {
        h->OnDamaged.Clear();
        h->OnDeath.Clear();
        h->OnDamagedSource.Clear();
        h->OnReset.Clear();
        Subscribe();
        h->ResetHP();
    }
    // Velocities are only there to clear while the body is in the world.
    if (Rigidbody* body = _body.Get()) {
        if (!body->IsKinematic()) {
            body->SetVelocity(glm::vec3(0.0f));
            body->SetAngularVelocity(glm::vec3(0.0f));
        }
        body->SetIsKinematic(_freshKinematic);
    }
    if (Collider* shape = _shape.Get()) shape->SetEnabled(_freshShapeEnabled);
    if (FeedbackPlayer* player = _explosionPlayer.Get()) player->Stop();
    pool->Despawn(GetGameObject());
    // Shown again once the object is out of play, so they wake with it on its next spawn.
    for (const auto& [part, shown] : _freshShown)
        if (GameObject* go = part.Get()) go->SetActive(shown);
}

void Explosible::WarmPool(World& world, const GameObject& original, int count) {
    ObjectPool* pool = world.Get<ObjectPool>();
    if (!pool || count <= 0) return;
    WarmTo(*pool, original, count);
    const Explosible* explosible = original.GetComponent<Explosible>();
    if (!explosible) return;
    if (const FeedbackPlayer* player = explosible->_explosionPlayer.Get())
        for (const FeedbackEffect& step : player->Feedbacks())
            if (step.enabled && step.type == FeedbackType::Particles)
                if (const GameObject* particles = step.spawnTemplate.Get()) WarmTo(*pool, *particles, count);
    if (const GameObject* decal = explosible->_decal.Get()) {
        // Until the ring is full each explosion needs a mark of its own; after that the ring
        // hands its oldest back before it takes one. A full ring's worth is a few small objects
        // and spares every later explosion a copy.
        const ScorchMarks& scorch = world.Local<ScorchMarks>();
        int held = 0;
        for (const Ref<GameObject>& mark : scorch.marks) held += mark ? 1 : 0;
        WarmTo(*pool, *decal, MaxScorchMarks - held);
    }
}
