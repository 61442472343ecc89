/*
 * Routes trigger and solid contacts into one Kill; objects without a Health are left alone.
 */
#include "game/triggers/DeathTrigger.h"

#include <climits>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/player/Health.h"

namespace Triggers {

SANDBOX_DESCRIBE(DeathTrigger) {}

void DeathTrigger::OnTriggerEnter(Engine::Collider& other) { Kill(other.GetGameObject()); }

void DeathTrigger::OnCollisionEnter(const Engine::Collision& collision) {
    if (collision.collider) Kill(collision.collider->GetGameObject());
}

void DeathTrigger::Kill(Engine::GameObject* go) {
    if (!go) return;
    // The search includes the parents, so a shape on a child object still finds the Health above
    // it.
    if (auto* health = go->GetComponentInParent<Health>()) health->ApplyDamage(INT_MAX);
}

}  // namespace Triggers
