#include "game/ui/CameraShake.h"

#include <cmath>

#include "engine/render/Camera.h"

SANDBOX_DESCRIBE(CameraShake) {
    t.Field("_metresPerAmplitude", &CameraShake::_metresPerAmplitude).Method("Shake", &CameraShake::Shake).Order(30);
}

void CameraShake::OnEnable() {
    Engine::FeedbackEvents::OnCameraShake(GetWorld()).Add(this, &CameraShake::Requested);
    _subscribed = true;
    StartRoutine(TakeOff());
}

void CameraShake::OnDisable() {
    if (_subscribed) Engine::FeedbackEvents::OnCameraShake(GetWorld()).Remove(this, &CameraShake::Requested);
    _subscribed = false;
    if (Engine::Transform* t = _shaken.Get(); t && _applied) t->SetPosition(_home);
    _applied = false;
    _left = 0.0f;
}

void CameraShake::Requested(const Engine::CameraShakeRequest& request) {
    Shake(request.amplitude, request.duration, request.frequency);
}

void CameraShake::Shake(float amplitude, float duration, float frequency) {
    if (!(amplitude > 0.0f) || !(duration > 0.0f)) return;
    // A stronger knock takes over; a weaker one during a shake does not cut it short.
    if (_left > 0.0f && amplitude * std::min(1.0f, duration) < _amplitude * (_left / _duration)) return;
    _amplitude = std::min(amplitude, 2.0f);
    _duration = _left = std::min(duration, 2.0f);
    _frequency = std::isfinite(frequency) && frequency > 0.0f ? frequency : 20.0f;
}

void CameraShake::OnLateUpdate() {
    // Game time: a paused game stands still, its camera too.
    const float dt = GetClock().DeltaTime();
    if (_left <= 0.0f || !(dt > 0.0f)) return;
    _left = std::max(0.0f, _left - dt);
    Engine::Camera* camera = Engine::Camera::Main(GetWorld());
    if (!camera) return;
    const float fade = _left / _duration;
    const float t = static_cast<float>(GetClock().time) * _frequency;
    // Two incommensurate sines per axis: a shake, not a wobble, and the same every run.
    const glm::vec3 wave{std::sin(t * 6.283f) + 0.5f * std::sin(t * 11.9f), std::sin(t * 7.41f + 1.3f),
                         0.5f * std::sin(t * 5.17f + 2.1f)};
    Engine::Transform* tr = camera->GetTransform();
    _home = tr->Position();
    tr->SetPosition(_home + tr->Rotation() * (wave * (_amplitude * _metresPerAmplitude * fade * fade)));
    _applied = true;
    _shaken = tr;
}

Engine::Routine CameraShake::TakeOff() {
    for (;;) {
        co_await Engine::WaitEndOfFrame{};
        // Put back exactly where the rig left it: adding and taking off the offset would leave
        // rounding behind, which the rig's smoothing would carry on.
        if (Engine::Transform* t = _shaken.Get(); t && _applied) t->SetPosition(_home);
        _applied = false;
    }
}
