#pragma once
// An on-screen stick: the pointer's offset from where it went down, limited to
// `_movementRange` (UI units) and divided by it, so the control sees [-1, 1] on each axis like a
// hardware stick. The UI places the knob at KnobOffset() from its rest position.
#include "engine/input/OnScreenControl.h"

namespace Engine {

class OnScreenStick : public OnScreenControl {
    SANDBOX_REFLECT(OnScreenStick);

public:
    float MovementRange() const { return _movementRange; }
    void SetMovementRange(float range) { _movementRange = range; }
    glm::vec2 KnobOffset() const { return _knobOffset; }

    // Positions in the stick's parent rectangle, UI units.
    void OnPointerDown(glm::vec2 position);
    void OnDrag(glm::vec2 position);
    void OnPointerUp();

    void OnDisable() override;

private:
    float _movementRange = 50.0f;
    glm::vec2 _pointerStart{0.0f};
    glm::vec2 _knobOffset{0.0f};
    bool _held = false;
};

}  // namespace Engine
