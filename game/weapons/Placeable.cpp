#include "game/weapons/Placeable.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

using namespace Engine;

SANDBOX_DESCRIBE(Placeable) {
    t.Field("_collider", &Placeable::_collider)
        .Field("IsPlaced", &Placeable::isPlaced)
        .Method("Place", &Placeable::Place);
}

Collider* Placeable::GetCollider() const { return _collider.Get(); }

void Placeable::OnCreate() {
    if (!_collider) _collider = GetComponent<Collider>();
    // Off until it lands, whatever the template says: a shape in the air would catch the item
    // on whatever it passes.
    if (Collider* c = _collider.Get(); c && !isPlaced) c->SetEnabled(false);
}

void Placeable::Place() {
    if (_placing) StopRoutine(_placing);
    _placing = StartRoutine(Placing());
}

// The physics library's ray test misses very large boxes (the level's ground is one box 600 units
// across) when the ray is as short as an item's reach. So the look starts higher up, and only
// what it meets within the item's own reach counts: the nearest such surface, as a ray from the
// item's reach would have met it.
bool Placeable::FindSurface(const glm::vec3& position, const glm::vec3& up, RaycastHit& outHit) {
    const float reachStart = ProbeLift - RayLift;
    // Trigger volumes are no surface: an item must not hang on a zone it was dropped into.
    const int count = Physics(GetWorld())
                          .RaycastNonAlloc(position + up * ProbeLift, -up, _hits, reachStart + RayLength,
                                           DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
    const RaycastHit* best = nullptr;
    for (int i = 0; i < count; ++i) {
        const RaycastHit& h = _hits[static_cast<size_t>(i)];
        if (h.distance <= reachStart || h.collider == _collider.Get()) continue;
        if (!best || h.distance < best->distance) best = &h;
    }
    if (!best) return false;
    outHit = *best;
    outHit.distance -= reachStart;
    return true;
}

Routine Placeable::Placing() {
    for (;;) {
        co_await WaitNextFixedStep{};
        Transform* t = GetTransform();
        const glm::vec3 up = t->Up();
        RaycastHit hit;
        if (!FindSurface(t->Position(), up, hit)) continue;
        GameObject* surface = hit.rigidbody ? hit.rigidbody->GetGameObject() : hit.collider->GetGameObject();
        t->SetParent(surface->GetTransform(), true);
        t->SetPosition(hit.point);
        if (Collider* c = _collider.Get()) c->SetEnabled(true);
        Log::Debug("Placed!");
        isPlaced = true;
        _placing = {};
        OnPlaced.Invoke();
        co_return;
    }
}
