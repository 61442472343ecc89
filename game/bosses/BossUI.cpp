/*
 * Drives a countdown text and two health bars from events. OnCreate subscribes to the World's boss
 * events and to the language change and keeps each id, which OnDestroy hands back to the same
 * event. Timer ticks rewrite the text in place, while hits go through UpdateHealth to the two
 * fills. Each fill has its own tween handle, so a new animation replaces the one still running on
 * that fill.
 */
#include "game/bosses/BossUI.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/services/Localization.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/bosses/BossActivator.h"
#include "game/bosses/BossBehaviour.h"

using namespace Engine;

SANDBOX_DESCRIBE(BossUI) {
    t.Field("_healthFill", &BossUI::_healthFill)
        .Field("_healthSubFill", &BossUI::_healthSubFill)
        .Field("_timerField", &BossUI::_timerField)
        .Field("_countdownKey", &BossUI::_countdownKey)
        .Method("ShowTimer", &BossUI::ShowTimer)
        .Method("HideTimer", &BossUI::HideTimer);
}

std::string BossUI::FormatTime(int seconds) {
    seconds = std::max(seconds, 0);
    return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
}

void BossUI::OnCreate() {
    World& world = GetWorld();
    _damaged = BossBehaviour::OnDamaged(world).Add(this, [this](int hp, int maxHp) { UpdateHealth(hp, maxHp); });
    _spawned = BossActivator::OnBossSpawned(world).Add(this, [this] { ShowTimer(); });
    _timerUpdated = BossActivator::OnTimerUpdated(world).Add(this, [this](int seconds) { UpdateTimer(seconds); });
    _released = BossActivator::OnBossReleased(world).Add(this, [this] { HideTimer(); });
    // A boss dead in its cage is never released: its countdown goes with it.
    _died = BossActivator::OnBossDeath(world).Add(this, [this] { HideTimer(); });
    _displayTimer = 0.0f;
    // An empty pattern means "not built", so clearing it makes the next tick look the line up
    // again in the new language.
    _languageChanged = Localization::OnLanguageChanged().Add(this, [this] { _countdownPattern.clear(); });
    if (Text* field = _timerField.Get()) field->text.reserve(64);
    ShowTimerField(false);
}

void BossUI::OnDestroy() {
    World& world = GetWorld();
    BossBehaviour::OnDamaged(world).Remove(_damaged);
    BossActivator::OnBossSpawned(world).Remove(_spawned);
    BossActivator::OnTimerUpdated(world).Remove(_timerUpdated);
    BossActivator::OnBossReleased(world).Remove(_released);
    BossActivator::OnBossDeath(world).Remove(_died);
    Localization::OnLanguageChanged().Remove(_languageChanged);
}

void BossUI::ShowTimerField(bool shown) {
    if (Text* field = _timerField.Get()) field->GetGameObject()->SetActive(shown);
}

void BossUI::UpdateTimer(int seconds) {
    ShowTimerField(true);
    _displayTimer = static_cast<float>(seconds);
    Text* field = _timerField.Get();
    if (!field) return;
    // A translation without "{0}" gets one at its end, so the find below always succeeds and at +
    // 3 stays inside the string.
    if (_countdownPattern.empty()) {
        _countdownPattern = Localization::Localize(_countdownKey);
        if (_countdownPattern.find("{0}") == std::string::npos) _countdownPattern += " {0}";
    }
    seconds = std::max(seconds, 0);
    char time[16];
    // 75 seconds give "01:15". The call writes no terminating zero and reports the untruncated
    // length, hence the explicit, capped length in the append.
    const auto written = fmt::format_to_n(time, sizeof time, "{:02}:{:02}", seconds / 60, seconds % 60);
    const size_t at = _countdownPattern.find("{0}");
    std::string& out = field->text;
    out.clear();  // keeps its storage: the line is about as long every second
    out.append(_countdownPattern, 0, at);
    out.append(time, std::min(written.size, sizeof time));
    out.append(_countdownPattern, at + 3, std::string::npos);
}

void BossUI::ShowTimer() {
    ShowTimerField(true);
    // A new boss starts with full bars: the trailing fill takes 1.0 s and the front one 1.1 s,
    // both without delay.
    TweenFill(_healthSubFill.Get(), _subFillTween, 1.0f, RefillSubSeconds, 0.0f);
    TweenFill(_healthFill.Get(), _fillTween, 1.0f, RefillSeconds, 0.0f);
}

void BossUI::HideTimer() { ShowTimerField(false); }

void BossUI::UpdateHealth(int hp, int maxHp) {
    GetGameObject()->SetActive(true);
    const float fraction = maxHp > 0 ? static_cast<float>(hp) / static_cast<float>(maxHp) : 0.0f;
    // A refill from ShowTimer may still be running and would write over the value set here. With
    // 30 of 120 health the front fill jumps to 0.25, and the trailing one gets there about 0.7 s
    // later (0.2 s delay, 0.5 s move).
    _fillTween.Kill();
    if (Image* fill = _healthFill.Get()) fill->fillAmount = fraction;
    TweenFill(_healthSubFill.Get(), _subFillTween, fraction, SubFillSeconds, SubFillDelay);
}

void BossUI::TweenFill(Image* image, Tween& tween, float to, float seconds, float delay) {
    // Killed before any early return, so no older tween keeps writing to the fill. Every call also
    // starts the delay afresh, so hits less than 0.2 s apart hold the trailing bar still until
    // they pause.
    tween.Kill();
    if (!image) return;
    Tweens* tweens = GetWorld().Get<Tweens>();
    if (!tweens) {
        image->fillAmount = to;
        return;
    }
    tween = tweens->To(
        image, [image] { return image->fillAmount; }, [image](float v) { image->fillAmount = v; }, to, seconds);
    if (delay > 0.0f) tween.SetDelay(delay);
}
