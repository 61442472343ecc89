#pragma once
// Shakes the main camera when feedback asks for it (hard knocks, explosions): the offset is put
// on after the camera rig has placed the camera and taken off again at the end of the frame, so
// the rig, the aim and everything cast from the camera in the next frame never see it.
#include "engine/core/Core.h"
#include "engine/fx/FeedbackEvents.h"

class CameraShake : public Engine::Behaviour {
    SANDBOX_REFLECT(CameraShake);

public:
    void Shake(float amplitude, float duration, float frequency = 20.0f);
    float Amplitude() const { return _amplitude; }

    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

private:
    void Requested(const Engine::CameraShakeRequest& request);
    Engine::Routine TakeOff();

    // Metres of offset at amplitude 1.
    float _metresPerAmplitude = 0.12f;
    float _amplitude = 0.0f;
    float _duration = 0.0f;
    float _left = 0.0f;
    float _frequency = 20.0f;
    glm::vec3 _home{0.0f};
    bool _applied = false;
    Engine::Ref<Engine::Transform> _shaken;
    bool _subscribed = false;
};
