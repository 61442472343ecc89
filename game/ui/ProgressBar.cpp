/*
 * Drives a bar's scale, opacity and two fill images with tweens. UpdateUI shows the bar and Hide
 * puts it away; the handles of the two hiding tweens are kept so that a later UpdateUI can stop
 * them. The object is switched off when the shrink completes, or at once if no `_bar` is wired.
 */
#include "game/ui/ProgressBar.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

// UpdateUI is overloaded, so the casts choose which version each reflected name calls.
SANDBOX_DESCRIBE(ProgressBar) {
    t.Field("_canvasGroup", &ProgressBar::_canvasGroup)
        .Field("_bar", &ProgressBar::_bar)
        .Field("_barFill", &ProgressBar::_barFill)
        .Field("_barSubFill", &ProgressBar::_barSubFill)
        .Method("UpdateUI", static_cast<void (ProgressBar::*)(float, float)>(&ProgressBar::UpdateUI))
        .Method("UpdateFraction", static_cast<void (ProgressBar::*)(float)>(&ProgressBar::UpdateUI))
        .Method("Hide", &ProgressBar::Hide);
}

// Starting at zero scale and opacity gives the first UpdateUI something to grow and fade in from.
void ProgressBar::OnCreate() {
    if (Engine::Transform* bar = _bar.Get()) bar->SetLocalScale(glm::vec3(0.0f));
    if (Engine::CanvasGroup* group = _canvasGroup.Get()) group->alpha = 0.0f;
}

void ProgressBar::UpdateUI(float currentValue, float maxValue) {
    UpdateUI(maxValue > 0.0f ? currentValue / maxValue : 0.0f);
}

void ProgressBar::UpdateUI(float fraction) {
    if (!std::isfinite(fraction)) fraction = 0.0f;
    // A finished Hide leaves the object inactive, so it is switched on again before anything is
    // animated.
    GetGameObject()->SetActive(true);
    Engine::Tweens& tweens = *GetWorld().Get<Engine::Tweens>();
    // A hide still running would switch the bar off right after this showed it.
    _hideFade.Kill();
    _hideShrink.Kill();
    if (Engine::Transform* bar = _bar.Get()) tweens.Scale(bar, 1.0f, ShowSeconds);
    if (Engine::CanvasGroup* group = _canvasGroup.Get())
        tweens.Field(group, &Engine::CanvasGroup::alpha, 1.0f, ShowSeconds);
    // Going from 0.8 to 0.5, this image is at 0.5 immediately, while the main fill gets there 0.7
    // seconds later: 0.2 of delay and 0.5 of movement.
    if (Engine::Image* behind = _barSubFill.Get()) behind->fillAmount = fraction;
    if (Engine::Image* fill = _barFill.Get())
        tweens.Field(fill, &Engine::Image::fillAmount, fraction, FillSeconds).SetDelay(FillDelay);
}

void ProgressBar::Hide() {
    Engine::Tweens& tweens = *GetWorld().Get<Engine::Tweens>();
    if (Engine::CanvasGroup* group = _canvasGroup.Get())
        _hideFade = tweens.Field(group, &Engine::CanvasGroup::alpha, 0.0f, FadeOutSeconds);
    // The callback holds a reference that it checks, so nothing happens if the object is gone
    // before the shrink ends.
    Engine::Ref<Engine::GameObject> self(GetGameObject());
    if (Engine::Transform* bar = _bar.Get()) {
        _hideShrink = tweens.Scale(bar, 0.0f, ShrinkSeconds).OnComplete([self] {
            if (Engine::GameObject* o = self.Get()) o->SetActive(false);
        });
    } else {
        GetGameObject()->SetActive(false);
    }
}
