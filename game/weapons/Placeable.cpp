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

Routine Placeable::Placing() {
    for (;;) {
        co_await WaitNextFixedStep{};
        Transform* t = GetTransform();
        const glm::vec3 up = t->Up();
        RaycastHit hit;
        // Trigger volumes are no surface: an item must not hang on a zone it was dropped into.
        if (!Physics(GetWorld())
                 .Raycast(t->Position() + up * RayLift, -up, hit, RayLength, DefaultRaycastLayers,
                          QueryTriggerInteraction::Ignore))
            continue;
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
