#pragma once
// A short alert panel that flattens in, counts down and then asks for one interstitial,
// after which it removes itself. Panels made while ads are not allowed remove themselves at
// once.
#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {
class Text;
class Transform;
}  // namespace Engine

class InterAlert : public Engine::Behaviour {
    SANDBOX_REFLECT(InterAlert);

public:
    static void AllowAd(bool state);
    static bool AllowedAd();

    void OnCreate() override;
    void OnUpdate() override;

private:
    void RequestAd();

    Engine::Ref<Engine::Text> _alertText;  // shown as authored
    Engine::Ref<Engine::Transform> _panel;
    Engine::AnimationCurve _scaleCurve;
    float _seconds = 5.0f;
    float _curveX = 0.0f;
    bool _done = false;
};
