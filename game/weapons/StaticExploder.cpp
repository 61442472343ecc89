#include "game/weapons/StaticExploder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Health.h"

using namespace Engine;

namespace {

// The shapes, bodies and healths of the explosion being worked out: one set per World, made at
// its first explosion and reused by every one after it, so an explosion never allocates.
struct ExplosionWorkingSet {
    std::array<Collider*, StaticExploder::MaxShapes> colliders{};
    std::array<Rigidbody*, StaticExploder::MaxShapes> bodiesArray{};
    int bodiesNum = 0;
    std::array<Ref<Health>, StaticExploder::MaxShapes> healths{};
    std::array<int, StaticExploder::MaxShapes> damageCash{};
    int healthsNum = 0;
};

// Full damage at the centre, half at the radius. Farther than twice the radius (a large shape
// whose object lies outside but which reaches into the sphere) the falloff would go below
// zero; the gathered value is clamped later, so such a shape never heals.
int DamageAt(float distance, float radius, int damage) {
    return static_cast<int>(std::trunc(static_cast<float>(damage) / radius * (radius - 0.5f * distance)));
}

void GatherHealth(ExplosionWorkingSet& set, Health* h, float distance, float radius, int damage) {
    if (!h) return;
    const int v = DamageAt(distance, radius, damage);
    for (int i = 0; i < set.healthsNum; ++i) {
        if (set.healths[static_cast<size_t>(i)].Get() != h) continue;
        int& stored = set.damageCash[static_cast<size_t>(i)];
        stored = std::max(stored, v);
        return;
    }
    // Never more healths than shapes, so the slot is always there.
    set.healths[static_cast<size_t>(set.healthsNum)] = h;
    set.damageCash[static_cast<size_t>(set.healthsNum)] = v;
    ++set.healthsNum;
}

bool AlreadyPushed(const ExplosionWorkingSet& set, const Rigidbody* body) {
    for (int i = 0; i < set.bodiesNum; ++i)
        if (set.bodiesArray[static_cast<size_t>(i)] == body) return true;
    return false;
}

}  // namespace

void StaticExploder::ExplodeInPostiton(World& world, const glm::vec3& point, float radius, LayerMask layermask,
                                       float impulse, int damage) {
    if (!(radius > 0.0f) || !std::isfinite(radius) || !std::isfinite(point.x + point.y + point.z)) {
        Log::Warning("An explosion needs a radius above 0 and a finite point; radius {} ignored", radius);
        return;
    }
    ExplosionWorkingSet& set = world.Local<ExplosionWorkingSet>();
    const int found = Physics(world).OverlapSphereNonAlloc(point, radius, set.colliders, layermask);
    set.bodiesNum = 0;
    set.healthsNum = 0;

    for (int i = 0; i < found; ++i) {
        Collider* shape = set.colliders[static_cast<size_t>(i)];
        Rigidbody* body = shape->AttachedRigidbody();
        if (!body) {
            const float d = glm::length(shape->GetTransform()->Position() - point);
            GatherHealth(set, shape->GetComponentInParent<Health>(), d, radius, damage);
            continue;
        }
        if (AlreadyPushed(set, body)) continue;
        set.bodiesArray[static_cast<size_t>(set.bodiesNum++)] = body;
        const glm::vec3 away = body->Position() - point;
        const float d = glm::length(away);
        // No lift and no spin: the same push for every body, straight out from the centre.
        const glm::vec3 u = d > 1e-5f ? away / d : glm::vec3(0.0f);
        body->AddForce(u * impulse, ForceMode::Impulse);
        GatherHealth(set, body->GetComponentInParent<Health>(), d, radius, damage);
    }

    // Damage may kill, and a death may set off another explosion at once (a delay of 0 still
    // waits for the routine's first wait, but a listener may call in here directly), so the
    // hits are taken out of the shared set before the first one lands.
    std::array<Ref<Health>, MaxShapes> healths;
    std::array<int, MaxShapes> amounts;
    const int count = set.healthsNum;
    std::copy_n(set.healths.begin(), count, healths.begin());
    std::copy_n(set.damageCash.begin(), count, amounts.begin());
    for (int i = 0; i < count; ++i)
        if (Health* h = healths[static_cast<size_t>(i)].Get())
            h->ApplyDamage(std::max(amounts[static_cast<size_t>(i)], 0));
}
