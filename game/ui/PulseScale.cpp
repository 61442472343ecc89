/*
 * Advances a position along a curve each frame and turns the curve's value into a uniform scale.
 * At rest it writes scale 1 every frame, overriding other scaling of this object.
 */
#include "game/ui/PulseScale.h"

SANDBOX_DESCRIBE(PulseScale) {
    t.Field("_pulseCurve", &PulseScale::_pulseCurve)
        .Field("_isPulsed", &PulseScale::_isPulsed)
        .Field("_alwaysPulse", &PulseScale::_alwaysPulse)
        .Field("_timeScale", &PulseScale::_timeScale)
        .Method("DoPulse", &PulseScale::DoPulse)
        .Method("StopPulse", &PulseScale::StopPulse);
}

void PulseScale::OnUpdate() {
    if (_alwaysPulse) _isPulsed = true;
    else if (!_isPulsed) {
        GetTransform()->SetLocalScale(glm::vec3(1.0f));
        return;
    }
    // Three units per second: a 1/60 s frame adds 0.05.
    _curveX += GetClock().DeltaTime() * 3.0f * _timeScale;
    GetTransform()->SetLocalScale(glm::vec3(1.0f + _pulseCurve.Evaluate(_curveX) * Amplitude));
    if (_curveX >= 1.0f) {
        _curveX = 0.0f;
        _isPulsed = false;
    }
}
