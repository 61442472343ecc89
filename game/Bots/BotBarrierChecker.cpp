#include "game/Bots/BotBarrierChecker.h"

#include "engine/physics/Collider.h"
#include "game/Bots/Barrier.h"
#include "game/player/CharacterPuppet.h"

namespace Bots {

SANDBOX_DESCRIBE(BotBarrierChecker) {}

void BotBarrierChecker::Activate() { GetGameObject()->SetActive(true); }
// The flag stays as it is: a volume switched off hears no exit, so a barrier it still held
// blocks a new contact until one leaves.
void BotBarrierChecker::Deactivate() { GetGameObject()->SetActive(false); }

// A barrier or the player may be built of several shapes under the object that carries the
// marker, so the marker is looked for on the shape's object and above it.
void BotBarrierChecker::OnTriggerEnter(Engine::Collider& other) {
    if (other.GetComponentInParent<Barrier>()) RegisterContact();
    if (other.GetComponentInParent<CharacterPuppet>()) OnCharacterContacted.Invoke();
}

// One state, not a count: the first barrier to leave clears it even if another is still inside.
void BotBarrierChecker::OnTriggerExit(Engine::Collider& other) {
    if (other.GetComponentInParent<Barrier>()) _isContactedBarrier = false;
}

void BotBarrierChecker::RegisterContact() {
    if (_isContactedBarrier) return;
    _isContactedBarrier = true;
    OnContacted.Invoke();
}

}  // namespace Bots
