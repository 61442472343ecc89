#include "engine/puppet/MuscleContactRelay.h"

#include "engine/core/Reflection.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/puppet/Puppet.h"

namespace Engine {

SANDBOX_DESCRIBE(MuscleContactRelay) {}

void MuscleContactRelay::OnCollisionEnter(const Collision& collision) {
    // Collisions reach every component of both the collider's and the body's object: answer
    // only for our own body, once.
    Rigidbody* body = collision.thisRigidbody;
    if (!body || body->GetGameObject() != GetGameObject()) return;
    Puppet* puppet = Puppet::FromBody(body);
    if (!puppet) return;
    const int index = puppet->MuscleIndexOf(body);
    if (index >= 0) puppet->MuscleCollided(index, collision);
}

}  // namespace Engine
