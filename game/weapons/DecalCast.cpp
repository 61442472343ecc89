#include "game/weapons/DecalCast.h"

#include <array>

#include "engine/core/SettingCheck.h"
#include "engine/fx/ObjectPool.h"
#include "engine/physics/Collider.h"
#include "engine/render/DecalProjector.h"
#include "engine/render/ParticleSystem.h"
#include "game/weapons/AbstractWeapon.h"

using namespace Engine;

SANDBOX_DESCRIBE(DecalCast) {
    t.Field("_decal", &DecalCast::_decal)
        .Field("ImpactParticles", &DecalCast::_impactParticles)
        .Field("_weapon", &DecalCast::_weapon);
}

namespace {

// The marks of one World, shared by every weapon: a weapon swap must not strand its marks
// where no ring can reuse them.
template <int N>
struct MarkRing {
    std::array<Ref<GameObject>, N> marks{};
    int next = 0;

    // Makes room for one more mark by handing the oldest back to the pool.
    void Push(ObjectPool& pool, GameObject* mark) {
        Ref<GameObject>& slot = marks[static_cast<size_t>(next)];
        if (GameObject* old = slot.Get(); old && old != mark) pool.Despawn(old);
        slot = mark;
        next = (next + 1) % N;
    }
};

struct ImpactMarks {
    MarkRing<DecalCast::MaxDecals> decals;
    MarkRing<DecalCast::MaxImpacts> impacts;
};

}  // namespace

void DecalCast::OnStart() {
    const std::string where = SettingWhere(*this);
    if (!_weapon) _weapon = GetComponentInParent<AbstractWeapon>();
    if (!_weapon) {
        Log::Warning("{}: field _weapon: no weapon to follow; DecalCast leaves no marks", where);
        return;
    }
    if (!_decal) Log::Warning("{}: field _decal: no decal template; hits leave no mark", where);
    else if (!_decal->GetComponent<DecalProjector>())
        Log::Warning("{}: field _decal: the template {} has no DecalProjector; hits leave no mark", where,
                     _decal->Name());
    if (!_impactParticles) Log::Warning("{}: field ImpactParticles: no impact particles; hits leave no sparks", where);
    // Decals may have been switched off by a screen that hid them; a weapon that marks wants them.
    DecalProjector::g_hideMeshes = false;
    _weapon->OnHit.Add(this, &DecalCast::OnWeaponHit);
    _subscribed = true;
}

void DecalCast::OnDestroy() {
    if (AbstractWeapon* weapon = _weapon.Get(); weapon && _subscribed)
        weapon->OnHit.Remove(this, &DecalCast::OnWeaponHit);
    _subscribed = false;
}

void DecalCast::OnWeaponHit(const RaycastHit& hit) {
    if (!hit.collider || !hit.collider->GetGameObject()->IsStatic()) return;
    ObjectPool* pool = GetWorld().Get<ObjectPool>();
    if (!pool) return;
    ImpactMarks& marks = GetWorld().Local<ImpactMarks>();
    const glm::quat alongNormal = Math::FromToRotation(Math::Up, hit.normal);
    if (const GameObject* decal = _decal.Get(); decal && decal->GetComponent<DecalProjector>()) {
        if (GameObject* copy = pool->Spawn(*decal, hit.point, alongNormal)) {
            copy->GetComponent<DecalProjector>()->PlaceOnSurface(hit.point, hit.normal,
                                                                 GetRandom().Range(0.0f, 360.0f));
            marks.decals.Push(*pool, copy);
        }
    }
    if (const GameObject* particles = _impactParticles.Get()) {
        if (GameObject* copy = pool->Spawn(*particles, hit.point, alongNormal)) {
            // A copy back from the pool has played before, so showing it does not replay it.
            if (ParticleSystem* ps = copy->GetComponentInChildren<ParticleSystem>()) ps->Play(true);
            marks.impacts.Push(*pool, copy);
        }
    }
}
