/*
 * Turns a character's collision with the bot's bump body into a timed ragdoll fall. Creation finds
 * the owning bot and the Rigidbody and freezes the latter; Deactivate and Activate then switch the
 * whole object off and on, Activate also restoring its frozen state and pose.
 */
#include "game/Bots/BotHitRigidbody.h"

#include "engine/core/SettingCheck.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/Bots/BotBehaviour.h"
#include "game/player/CharacterPuppet.h"

namespace Bots {

SANDBOX_DESCRIBE(BotHitRigidbody) {
    t.Field("_behaviour", &BotHitRigidbody::_behaviour)
        .Method("Activate", &BotHitRigidbody::Activate)
        .Method("Deactivate", &BotHitRigidbody::Deactivate);
}

BotBehaviour* BotHitRigidbody::Behaviour() const { return _behaviour.Get(); }
Engine::Rigidbody* BotHitRigidbody::Body() const { return _body.Get(); }

void BotHitRigidbody::OnCreate() {
    // A bot set in the template wins; the parents are searched only when the field is empty.
    if (!_behaviour) _behaviour = GetComponentInParent<BotBehaviour>(true);
    _body = GetComponent<Engine::Rigidbody>();
    const std::string where = Engine::SettingWhere(*this);
    if (!_behaviour) Engine::Log::Warning("{}: field _behaviour: the bump body belongs to no bot", where);
    if (!_body) {
        Engine::Log::Warning("{}: the bump body has no Rigidbody on its object; bumps are not felt", where);
        return;
    }
    // Frozen from the start: a dynamic bump body would fall out of the bot on the first step.
    _body->SetUseGravity(false);
    _body->SetIsKinematic(true);
}

void BotHitRigidbody::Deactivate() { GetGameObject()->SetActive(false); }

void BotHitRigidbody::Activate() {
    GetGameObject()->SetActive(true);
    // The body may be missing, as creation only warns about that; the object is still switched on
    // and placed.
    if (Engine::Rigidbody* body = _body.Get()) {
        body->SetUseGravity(false);
        body->SetIsKinematic(true);
    }
    Engine::Transform* t = GetTransform();
    t->SetLocalPosition({0.0f, 1.0f, 0.0f});
    // Identity, w first: upright whichever way the bot faces, while the position above is relative
    // to the parent.
    t->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void BotHitRigidbody::OnCollisionEnter(const Engine::Collision& collision) {
    const Engine::GameObject* other = collision.gameObject;
    // The component must sit on the very object the collision reports; its parents are not
    // searched, and other contacts are ignored.
    if (!other || !other->GetComponent<CharacterPuppet>()) return;
    if (BotBehaviour* behaviour = _behaviour.Get()) behaviour->DeactivateWithRagdollTime(BumpStandUpDelay);
}

}  // namespace Bots
