/*
 * Drives a two-point line as a beam whose width follows an intensity from 0 to 1. Restart and
 * FadeOut just set the state and reset the timer; OnUpdate advances the intensity through Rising,
 * On, Fading and Off, and Apply writes pose, width and texture scales to the line renderer.
 * OnCreate has to find or add that renderer first, since Apply does nothing without it.
 */
#include "engine/fx/LaserBeam.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingCheck.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"

namespace Engine {

SANDBOX_DESCRIBE(LaserBeam) {
    t.Field("length", &LaserBeam::length)
        .Field("width", &LaserBeam::width)
        .Field("riseTime", &LaserBeam::riseTime)
        .Field("fadeTime", &LaserBeam::fadeTime)
        .Field("mainTextureLength", &LaserBeam::mainTextureLength)
        .Field("noiseTextureLength", &LaserBeam::noiseTextureLength)
        .Method("Restart", &LaserBeam::Restart)
        .Method("FadeOut", &LaserBeam::FadeOut);
}

void LaserBeam::OnCreate() {
    const std::string where = "LaserBeam on '" + GetTransform()->Path() + "'";
    // The last arguments repeat the defaults in the header; change both together.
    CheckSetting(where, "length", length, 40.0f);
    CheckSetting(where, "width", width, 0.12f);
    CheckSetting(where, "riseTime", riseTime, 0.05f);
    CheckSetting(where, "fadeTime", fadeTime, 0.3f);
    _line = GetComponent<LineRenderer>();
    if (!_line) {
        Log::Warning("{}: no LineRenderer on the same object; the beam adds one", where);
        _line = GetGameObject()->AddComponent<LineRenderer>();
    }
    LineRenderer* line = _line.Get();
    // Apply writes world positions, so the line must not add the object's transform again.
    line->useWorldSpace = true;
    line->SetPositionCount(2);
}

void LaserBeam::OnEnable() { Restart(); }

void LaserBeam::Restart() {
    _state = State::Rising;
    _elapsed = 0.0f;
    _intensity = 0.0f;
    // Applied at once, so a beam restarted at full width is hidden now and not at the next update.
    Apply();
}

void LaserBeam::FadeOut() {
    if (_state == State::Off || _state == State::Fading) return;
    _state = State::Fading;
    // Fading starts from the present intensity, so a beam caught at 0.4 while rising does not jump
    // to 1 first.
    _fadeFrom = _intensity;
    _elapsed = 0.0f;
}

void LaserBeam::OnUpdate() {
    _elapsed += GetClock().DeltaTime();
    switch (_state) {
        case State::Off: break;
        case State::Rising:
            // With riseTime 0.05, 0.02 s gives 0.4. A time of zero skips the division and goes
            // straight to full.
            _intensity = riseTime > 0.0f ? std::min(1.0f, _elapsed / riseTime) : 1.0f;
            if (_intensity >= 1.0f) _state = State::On;
            break;
        case State::On: _intensity = 1.0f; break;
        case State::Fading: {
            // Halfway k is 0.5, which leaves 0.5 * 0.5, a quarter of the starting intensity.
            const float k = fadeTime > 0.0f ? std::min(1.0f, _elapsed / fadeTime) : 1.0f;
            // Thins fast at first and lingers as a hair at the end, as a cooling beam looks.
            _intensity = _fadeFrom * (1.0f - k) * (1.0f - k);
            if (k >= 1.0f) {
                _intensity = 0.0f;
                _state = State::Off;
            }
            break;
        }
    }
    Apply();
}

void LaserBeam::Apply() {
    LineRenderer* line = _line.Get();
    if (!line) return;
    const Transform* t = GetTransform();
    const glm::vec3 start = t->Position();
    line->SetPosition(0, start);
    line->SetPosition(1, start + t->Forward() * length);
    line->widthMultiplier = width * _intensity;
    line->SetEnabled(_intensity > 0.0f);
    if (Material* m = line->GetMaterial()) {
        // A 40 m beam at 1.5 repeats per metre shows the texture 60 times.
        m->SetTextureScale("_MainTex", {length * mainTextureLength, 1.0f});
        m->SetTextureScale("_Noise", {length * noiseTextureLength, 1.0f});
    }
}

}  // namespace Engine
