#include "game/weapons/Explosible.h"

#include <array>
#include <string>

#include "engine/core/SettingCheck.h"
#include "engine/render/DecalProjector.h"
#include "game/player/Health.h"
#include "game/weapons/StaticExploder.h"

using namespace Engine;

namespace {
struct ScorchMarks {
    std::array<Ref<GameObject>, Explosible::MaxScorchMarks> marks{};
    size_t next = 0;
};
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
    if (Health* h = _health.Get()) _deathSubscription = h->OnDeath.Add(this, [this] { ExplodeWithDelay(); });
}

void Explosible::OnStart() { CheckSettings(); }

void Explosible::OnDestroy() {
    if (Health* h = _health.Get()) h->OnDeath.Remove(_deathSubscription);
    _deathSubscription = 0;
}

void Explosible::CheckSettings() {
    if (_checked) return;
    _checked = true;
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

Routine Explosible::Fuse() {
    co_await Wait(_delay);
    _exploded = true;
    World& world = GetWorld();
    Destroy(GetGameObject(), 1.0f);
    const glm::vec3 p = GetTransform()->Position();
    Log::Debug("Explosion in ({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z);
    if (FeedbackPlayer* player = _explosionPlayer.Get()) player->Play(p);
    // Kept by handle: the explosion's deaths may take the template's users with them.
    const Ref<GameObject> decal = _decal;
    StaticExploder::ExplodeInPostiton(world, p, _radius, _layerMask, _impulse, _damage);
    if (const GameObject* d = decal.Get()) {
        ScorchMarks& scorch = world.Local<ScorchMarks>();
        Ref<GameObject>& slot = scorch.marks[scorch.next];
        if (GameObject* oldest = slot.Get()) Destroy(oldest);
        slot = Instantiate(*d, p, glm::quat(1, 0, 0, 0));
        scorch.next = (scorch.next + 1) % scorch.marks.size();
    }
}
