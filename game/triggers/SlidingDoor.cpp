/*
 * Opens once: _isOpen is set before anything else happens, so a repeated interaction, or a handler
 * that calls Open again, returns at once.
 */
#include "game/triggers/SlidingDoor.h"

#include "engine/tween/Tweens.h"

namespace Triggers {

SANDBOX_DESCRIBE(SlidingDoor) {
    t.Field("_openOffset", &SlidingDoor::_openOffset)
        .Field("_openRotation", &SlidingDoor::_openRotation)
        .Field("_duration", &SlidingDoor::_duration)
        .Method("Open", &SlidingDoor::Open);
}

void SlidingDoor::Open() {
    if (_isOpen) return;
    _isOpen = true;
    Engine::Log::Info("{} opens", GetGameObject()->Name());
    if (auto* tweens = GetWorld().Get<Engine::Tweens>()) {
        Engine::Transform* t = GetTransform();
        tweens->MoveLocal(t, t->LocalPosition() + _openOffset, _duration).SetEase(Engine::Ease::InOutQuad);
        if (_openRotation != glm::vec3(0.0f)) tweens->RotateBy(t, _openRotation, _duration);
    }
    // Raised as the movement begins, not when it ends, and also when there is no Tweens to move
    // the door.
    OnOpened.Invoke();
}

}  // namespace Triggers
