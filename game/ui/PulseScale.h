#pragma once
// A short swell of its object's scale along a curve, for a button that wants attention: one
// pulse runs the curve over a third of a second (at _timeScale 1) and puts the scale back to 1.
// With _alwaysPulse it pulses without end.
//   {"type": "PulseScale", "_pulseCurve": [[0, 0], [0.5, 1], [1, 0]], "_alwaysPulse": true}
#include "engine/core/AnimationCurve.h"
#include "engine/core/Core.h"

class PulseScale : public Engine::Behaviour {
    SANDBOX_REFLECT(PulseScale);

public:
    static constexpr float Amplitude = 0.3f;

    void DoPulse() { _isPulsed = true; }
    void StopPulse() { _isPulsed = false; }
    bool IsPulsed() const { return _isPulsed; }
    // The curve's value where the pulse is now (what a flash that follows the pulse reads).
    float GetCurveX() const { return _pulseCurve.Evaluate(_curveX); }

    void OnUpdate() override;

private:
    Engine::AnimationCurve _pulseCurve;
    float _curveX = 0.0f;
    bool _isPulsed = false;
    bool _alwaysPulse = false;
    float _timeScale = 1.0f;
};
