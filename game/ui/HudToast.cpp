/*
 * Shows one line of text, driven by a single countdown, `_left`, from which OnUpdate works out the
 * opacity. Show swaps the text and restarts the countdown; nothing is queued, so a new line
 * replaces the one on screen.
 */
#include "game/ui/HudToast.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

SANDBOX_REGISTER(HudToast) {
    t.Field("_text", &HudToast::_text)
        .Field("_group", &HudToast::_group)
        .Field("_background", &HudToast::_background)
        .Field("_seconds", &HudToast::_seconds)
        .Field("_fade", &HudToast::_fade)
        .Field("_padding", &HudToast::_padding)
        .Method("Show", &HudToast::Show);
}

const std::string& HudToast::GetText() const {
    static const std::string None;
    const Engine::Text* t = _text.Get();
    return t ? t->text : None;
}

void HudToast::OnCreate() { SetAlpha(0.0f); }

// With the defaults a fresh line starts at 3.6 seconds, and one already up at 3.3, the point where
// the fade-in is complete.
void HudToast::Show(const std::string& text) {
    if (Engine::Text* t = _text.Get()) {
        t->SetText(text);
        if (Engine::RectTransform* back = _background.Get())
            back->SetSizeWithCurrentAnchors(0, t->PreferredSize().x + 2.0f * _padding);
    }
    // Already up: it stays up for the new text, without fading in again.
    _left = _seconds + (IsShowing() ? _fade : 2.0f * _fade);
}

void HudToast::OnUpdate() {
    if (_left <= 0.0f) return;
    // Stopping at exactly zero lets this last pass write an opacity of 0 before the early return
    // takes over.
    _left = std::max(0.0f, _left - GetClock().DeltaTime());
    const float total = _seconds + 2.0f * _fade;
    const float fade = std::max(_fade, 1e-3f);
    // Of 3.6 seconds, `in` is 0.5 with 3.45 left and `out` is 0.5 with 0.15 left; the smaller one
    // applies.
    const float in = std::min(1.0f, (total - _left) / fade);
    const float out = std::min(1.0f, _left / fade);
    SetAlpha(std::min(in, out));
}

void HudToast::SetAlpha(float alpha) {
    if (Engine::CanvasGroup* g = _group.Get()) g->alpha = alpha;
}
