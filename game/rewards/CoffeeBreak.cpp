/*
 * Darkens the panel, stops the game clock, counts down and asks AdsInit for an interstitial before
 * time runs on. OnEnable starts both the tween and the Break routine; _paused is true while Break
 * holds the clock, which tells OnDisable whether there is a clock to give back.
 */
#include "game/rewards/CoffeeBreak.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/TimersHelper.h"
#include "game/rewards/AdsInit.h"

SANDBOX_REGISTER(CoffeeBreak) {
    t.Field("_delay", &CoffeeBreak::_delay)
        .Field("_timerText", &CoffeeBreak::_timerText)
        .Field("_backImage", &CoffeeBreak::_backImage)
        .Field("_clearBlack", &CoffeeBreak::_clearBlack);
}

std::string CoffeeBreak::FormatTime(int seconds) {
    if (seconds < 0) seconds = 0;
    // Two digits are a minimum width: 6000 seconds gives "100:00".
    return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
}

void CoffeeBreak::OnEnable() {
    if (Engine::Image* back = _backImage.Get()) {
        // Reset on each activation, since the tween of an earlier break left its alpha on the
        // image.
        back->color = _clearBlack;
        // Real time: the break stops the game's clock right after this starts.
        GetWorld()
            .Get<Engine::Tweens>()
            ->To(
                back, [back] { return back->color.a; }, [back](float a) { back->color.a = a; }, 0.6f, 0.5f)
            .SetUnscaledTime();
    }
    StartRoutine(Break());
}

void CoffeeBreak::OnDisable() {
    // Deactivated from outside in the middle of a break: the routine is gone, so give the
    // game its clock back rather than leave it frozen.
    if (_paused) {
        GetClock().SetTimeScale(1.0f);
        _paused = false;
    }
}

Engine::Routine CoffeeBreak::Break() {
    _currentDelay = _delay;
    co_await Engine::NextFrame();
    GetClock().SetTimeScale(0.0f);
    _paused = true;
    for (;;) {
        // Tested before the text is set, so a delay of 2 shows 00:02 and 00:01 but never 00:00,
        // and a delay of 0 goes straight to the ad.
        if (_currentDelay <= 0) {
            if (AdsInit* ads = AdsInit::Instance(GetWorld())) ads->ShowInterstitial();
            GetClock().SetTimeScale(1.0f);
            // Cleared before SetActive, so the OnDisable that follows finds nothing to undo.
            _paused = false;
            GetGameObject()->SetActive(false);
            co_return;
        }
        Engine::Log::Debug("Coffe timer tick");
        if (Engine::Text* text = _timerText.Get()) text->SetText(FormatTime(_currentDelay));
        co_await TimersHelper::Wait1Real;
        --_currentDelay;
    }
}
