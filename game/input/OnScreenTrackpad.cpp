/*
 * Turns a finger's drag into a two-axis value. Begin remembers where the finger landed; Move
 * measures from that point or, with an exact static origin, from the knob's start, then limits the
 * result, places the knob and sends it. End sends zero.
 */
#include "game/input/OnScreenTrackpad.h"

#include <glm/geometric.hpp>

SANDBOX_DESCRIBE(OnScreenTrackpad) {
    t.Base<OnScreenPad>()
        .Field("_curve", &OnScreenTrackpad::_curve)
        .Field("m_OnePerMovementRange", &OnScreenTrackpad::onePerMovementRange);
}

namespace {
glm::vec2 Limit(glm::vec2 v, float length) {
    const float l = glm::length(v);
    return l > length && l > 0.0f ? v * (length / l) : v;
}
}  // namespace

// A pad without a curve in its content answers one for one.
OnScreenTrackpad::OnScreenTrackpad() : _curve(Engine::AnimationCurve::Linear(0, 0, 1, 1)) {}

glm::vec2 OnScreenTrackpad::Shape(glm::vec2 d) const {
    const float length = glm::length(d);
    if (length <= 1e-5f) return glm::vec2(0.0f);
    // With the linear curve and default settings, a drag of 10 reads the curve at 0.2 and gives 10
    // back.
    return d / length * _curve.Evaluate(length * onePerMovementRange) * movementRange;
}

void OnScreenTrackpad::Begin(glm::vec2 local) {
    _reference = local;
    if (behaviour == OnScreenBehaviour::ExactPositionWithDynamicOrigin) PlaceKnob(local);
}

void OnScreenTrackpad::Move(glm::vec2 local) {
    glm::vec2 v;
    if (behaviour == OnScreenBehaviour::ExactPositionWithStaticOrigin) {
        v = Limit(local - _startPos, movementRange);
        PlaceKnob(_startPos + v);
    } else {
        v = Limit(Shape(local - _reference), movementRange);
        PlaceKnob(behaviour == OnScreenBehaviour::ExactPositionWithDynamicOrigin ? local + v : _startPos + v);
    }
    // Measuring the next step from here makes the relative value a motion since the last event.
    _reference = local;
    SendValueToControl(movementRange > 0.0f ? v / movementRange : glm::vec2(0.0f));
}

void OnScreenTrackpad::End() {
    _reference = _startPos;
    SendValueToControl(glm::vec2(0.0f));
}
