#pragma once
// A drag pad that sends relative motion to a two-axis control: each drag event's movement,
// shaped by `_curve` (of the movement in units of 1 / onePerMovementRange), as a fraction of
// `movementRange`. A finger that stops moving sends nothing more, so the last value stays until
// the next move or the release; the release sends zero.
#include "engine/core/AnimationCurve.h"
#include "game/input/OnScreenPad.h"

class OnScreenTrackpad : public OnScreenPad {
    SANDBOX_REFLECT(OnScreenTrackpad);

public:
    OnScreenTrackpad();
    // The curve's input per UI unit of drag, a setting of its own (independent of movementRange).
    float onePerMovementRange = 0.02f;  // "m_OnePerMovementRange" in content
    // The value a drag of `drag` (UI units) sends, before it is divided by movementRange.
    glm::vec2 Shape(glm::vec2 drag) const;
    void SetCurve(Engine::AnimationCurve curve) { _curve = std::move(curve); }

protected:
    void Begin(glm::vec2 local) override;
    void Move(glm::vec2 local) override;
    void End() override;
    std::string_view CanvasError() const override {
        return "OnScreenTrackpad needs to be attached as a child to a UI Canvas to function properly.";
    }

private:
    Engine::AnimationCurve _curve;
    glm::vec2 _reference{0.0f};
};
