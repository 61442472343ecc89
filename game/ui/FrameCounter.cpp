/*
 * Gathers frames and unscaled seconds while the setting is on and rewrites the text once half a
 * second is reached: 31 frames in 0.5 s read "62 FPS". While hidden, both sums stand still.
 */
#include "game/ui/FrameCounter.h"

#include <fmt/format.h>
#include <cmath>

#include "engine/ui/Text.h"
#include "game/ui/GameSettings.h"

SANDBOX_DESCRIBE(FrameCounter) { t.Field("_text", &FrameCounter::_text); }

void FrameCounter::OnUpdate() {
    Engine::Text* text = _text.Get();
    if (!text) return;
    const bool shown = GameSettings::Of(GetWorld()).showFps;
    if (text->Enabled() != shown) text->SetEnabled(shown);
    if (!shown) return;
    _seconds += GetClock().UnscaledDeltaTime();
    ++_frames;
    if (_seconds < 0.5f) return;
    text->SetText(fmt::format("{} FPS", static_cast<int>(std::lround(static_cast<float>(_frames) / _seconds))));
    _seconds = 0.0f;
    _frames = 0;
}
