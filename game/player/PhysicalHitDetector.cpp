#include "game/player/PhysicalHitDetector.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

using namespace Engine;

SANDBOX_DESCRIBE(PhysicalHitDetector) {
    t.Field("_hitReaction", &PhysicalHitDetector::_hitReaction)
        .Field("_minImpulse", &PhysicalHitDetector::_minImpulse)
        .Field("_clampImpulse", &PhysicalHitDetector::_clampImpulse);
}

void PhysicalHitDetector::OnCollisionEnter(const Collision& collision) {
    // Only something that moves can knock the body about.
    if (!collision.rigidbody || glm::length(collision.rigidbody->Velocity()) < _minImpulse * 0.1f) return;
    const float m = glm::length(collision.impulse);
    if (m <= _minImpulse || collision.contactCount == 0 || !_hitReaction) return;
    const ContactPoint& c = collision.GetContact(0);
    // The larger of the two: a registered hit never pushes less than _clampImpulse * 0.01.
    const glm::vec3 force = c.normal * std::max(m, _clampImpulse) * 0.01f;
    if (c.thisCollider) _hitReaction->Hit(*c.thisCollider, force, c.point);
}
