/*
 * Fills a text field with the time left on a countdown found through a component reference.
 * Enabling resolves the countdown, writes its present time, then subscribes Write to later ticks;
 * disabling unsubscribes. Format decides between empty text and MinutesSeconds.
 */
#include "game/ui/PublicTimerDrawer.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingCheck.h"
#include "engine/ui/Text.h"

SANDBOX_DESCRIBE(PublicTimerDrawer) {
    t.Field("_timer", &PublicTimerDrawer::_timer).Field("_textField", &PublicTimerDrawer::_textField);
}

std::string PublicTimerDrawer::MinutesSeconds(TimeSpan t) {
    // Whole seconds, the fraction dropped; a negative time has no minutes or seconds to show.
    const double seconds = t.count();
    // The cap keeps the cast to long long in range, and NaN or infinity becomes 0. For example
    // 65.9 becomes 65 and reads 01:05.
    const long long whole =
        std::isfinite(seconds) && seconds > 0.0 ? static_cast<long long>(std::min(seconds, 1e15)) : 0;
    return fmt::format("{:02}:{:02}", (whole / 60) % 60, whole % 60);
}

std::string PublicTimerDrawer::Format(TimeSpan t) {
    // Written as a negation so that NaN also gives the empty text.
    if (!(t.count() > 0.0)) return {};
    return MinutesSeconds(t);
}

void PublicTimerDrawer::OnEnable() {
    auto* source = dynamic_cast<IPublicTimer*>(_timer.Get());
    if (!source) {
        Engine::Log::Warning("{}: field _timer is {}; nothing is shown", Engine::SettingWhere(*this),
                             _timer ? "no published countdown" : "unset");
        return;
    }
    Write(source->Timer());
    source->OnTimerUpdated().Add(this, &PublicTimerDrawer::Write);
    // Kept apart from _timer, which SetSource may replace before OnDisable runs.
    _subscribed = _timer;
}

void PublicTimerDrawer::OnDisable() {
    if (auto* source = dynamic_cast<IPublicTimer*>(_subscribed.Get()))
        source->OnTimerUpdated().Remove(this, &PublicTimerDrawer::Write);
    _subscribed.Reset();
}

void PublicTimerDrawer::Write(TimeSpan t) {
    if (Engine::Text* text = _textField.Get()) text->SetText(Format(t));
}
