#pragma once
// A shooting-range target: it shows every hit with a flash, a health bar and a floating
// number of the damage, tips over when its Health dies, and a few seconds later stands up again
// with full health.
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Core.h"

namespace Engine {
class CanvasGroup;
class FeedbackPlayer;
class Image;
class RectTransform;
class Text;
}  // namespace Engine
class Health;

class TargetDummy : public Engine::Behaviour {
    SANDBOX_REFLECT(TargetDummy);

public:
    enum class Pose { Standing, Falling, Down, Rising };

    Pose GetPose() const { return _pose; }
    // The damage the floating number shows now (hits close together add up); 0 when hidden.
    int ShownDamage() const { return _numberLeft > 0.0f ? _shownDamage : 0; }
    Health* GetHealth() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void Damaged();
    void Died();
    void Reset();
    void TakeLoss(bool killed);
    void SetTilt(float fraction);
    void ShowBar();

    Engine::Ref<Health> _health;
    Engine::Ref<Engine::Transform> _body;  // tips over about its own origin
    Engine::Ref<Engine::FeedbackPlayer> _flash;
    Engine::Ref<Engine::Image> _bar;  // filled by the health left
    Engine::Ref<Engine::Text> _number;
    Engine::Ref<Engine::CanvasGroup> _numberGroup;
    float _fallAngle = -82.0f;  // about the body's right axis; negative tips it backwards
    float _fallSeconds = 0.45f;
    float _downSeconds = 3.0f;
    float _riseSeconds = 0.7f;
    float _numberSeconds = 1.1f;
    float _numberRise = 40.0f;  // canvas units over the number's life
    Engine::Color _fullColor{0.2f, 0.85f, 0.25f, 1.0f};
    Engine::Color _lowColor{0.95f, 0.15f, 0.1f, 1.0f};
    Engine::Color _killColor{1.0f, 0.35f, 0.1f, 1.0f};

    Pose _pose = Pose::Standing;
    float _poseTime = 0.0f;
    glm::quat _restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec2 _numberHome{0.0f};
    int64_t _lastHP = 0;
    int _shownDamage = 0;
    float _numberLeft = 0.0f;
};
