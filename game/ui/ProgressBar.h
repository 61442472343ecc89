#pragma once
// A bar that pops up when told a value: it grows in and fades in, the bar behind jumps to the
// new fraction at once and the main bar follows it a moment later, so a loss shows as a strip
// that drains away. Hidden, it shrinks and fades out and then switches its object off.
//   {"type": "ProgressBar", "_canvasGroup": {"ref": "Bar"}, "_bar": {"ref": "Bar/Body"},
//    "_barFill": {"ref": "Bar/Body/Fill"}, "_barSubFill": {"ref": "Bar/Body/Behind"}}
#include "engine/core/Core.h"
#include "engine/tween/Tween.h"

namespace Engine {
class CanvasGroup;
class Image;
}  // namespace Engine

class ProgressBar : public Engine::Behaviour {
    SANDBOX_REFLECT(ProgressBar);

public:
    static constexpr float ShowSeconds = 0.2f;
    static constexpr float FillDelay = 0.2f;
    static constexpr float FillSeconds = 0.5f;
    static constexpr float FadeOutSeconds = 0.15f;
    static constexpr float ShrinkSeconds = 0.2f;

    // currentValue / maxValue; a maximum of zero or below shows an empty bar.
    void UpdateUI(float currentValue, float maxValue);
    void UpdateUI(float fraction);
    void Hide();

    void OnCreate() override;

private:
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    Engine::Ref<Engine::Transform> _bar;
    Engine::Ref<Engine::Image> _barFill;
    Engine::Ref<Engine::Image> _barSubFill;

    Engine::Tween _hideFade;
    Engine::Tween _hideShrink;
};
