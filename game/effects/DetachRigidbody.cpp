/*
 * Detach starts a routine that waits for the end of the frame and then frees the listed bodies one
 * by one, skipping references that no longer resolve.
 */
#include "game/effects/DetachRigidbody.h"

#include "engine/physics/Rigidbody.h"

namespace Effects {

SANDBOX_DESCRIBE(DetachRigidbody) {
    t.Field("_rbs", &DetachRigidbody::_rbs).Method("Detach", &DetachRigidbody::Detach);
}

void DetachRigidbody::Detach() { StartRoutine(DetachAtEndOfFrame()); }

Engine::Routine DetachRigidbody::DetachAtEndOfFrame() {
    co_await Engine::EndOfFrame();
    for (const Engine::Ref<Engine::Rigidbody>& ref : _rbs) {
        Engine::Rigidbody* rb = ref.Get();
        if (!rb) continue;
        Engine::Transform* t = rb->GetTransform();
        const Engine::Transform* parent = t->Parent();
        // Read before SetParent clears the parent. A body without a parent keeps its own position.
        const glm::vec3 at = parent ? parent->Position() : t->Position();
        t->SetParent(nullptr, true);
        // Kinematic while it is moved, so the move is a placement and not a flight.
        rb->SetIsKinematic(true);
        rb->GetGameObject()->SetActive(true);
        t->SetPosition(at);
        // The transform and the body are both given the same place.
        rb->SetPosition(at);
        rb->SetIsKinematic(false);
    }
}

}  // namespace Effects
