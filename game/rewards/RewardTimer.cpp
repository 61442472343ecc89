/*
 * Picks one countdown to show and writes each of its ticks into a text field. OnEnable compares
 * the two remaining times in whole seconds, then either switches the object off or subscribes
 * Write to the chosen timer. The owner is remembered so that OnDisable can remove the same
 * subscription. The choice is made on enabling, not again at each tick.
 */
#include "game/rewards/RewardTimer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingCheck.h"
#include "engine/ui/Text.h"
#include "game/rewards/AdsInit.h"
#include "game/ui/PublicTimerDrawer.h"

SANDBOX_DESCRIBE(RewardTimer) {
    t.Field("LocalTimerObj", &RewardTimer::_localTimerObj).Field("_timerField", &RewardTimer::_timerField);
}

namespace {
// Fractions are cut off, so 0.8 s counts as run out; NaN or an infinite span counts as 0.
double WholeSeconds(TimeSpan t) { return std::isfinite(t.count()) ? std::trunc(t.count()) : 0.0; }
}  // namespace

const IPublicTimer* RewardTimer::SubscriptionOwner() const {
    return _isSubscribed ? dynamic_cast<const IPublicTimer*>(_subscriptionOwner.Get()) : nullptr;
}

void RewardTimer::OnEnable() {
    Engine::World& world = GetWorld();
    auto* local = dynamic_cast<IPublicTimer*>(_localTimerObj.Get());
    if (_localTimerObj && !local)
        Engine::Log::Warning("{}: field LocalTimerObj is no published countdown; only the reward pause counts",
                             Engine::SettingWhere(*this));
    const double global = WholeSeconds(AdsInit::StaticTimer(world));
    const double own = local ? WholeSeconds(local->Timer()) : 0.0;
    if (global <= 0.0 && own <= 0.0) {
        GetGameObject()->SetActive(false);
        return;
    }
    if (_isSubscribed) return;
    AdsInit* ads = AdsInit::Instance(world);
    // With 30 s global and 12 s local the ads component is followed; on a tie, or when there is no
    // ads component, the local timer is.
    Engine::Component* owner =
        (global > own && ads) || !local ? static_cast<Engine::Component*>(ads) : _localTimerObj.Get();
    auto* timer = dynamic_cast<IPublicTimer*>(owner);
    if (!timer) return;
    timer->OnTimerUpdated().Add(this, &RewardTimer::Write);
    _subscriptionOwner = Engine::Ref<Engine::Component>(owner);
    _isSubscribed = true;
}

void RewardTimer::OnDisable() {
    if (auto* timer = dynamic_cast<IPublicTimer*>(_subscriptionOwner.Get()))
        timer->OnTimerUpdated().Remove(this, &RewardTimer::Write);
    _subscriptionOwner.Reset();
    _isSubscribed = false;
}

void RewardTimer::Write(TimeSpan t) {
    if (Engine::Text* text = _timerField.Get()) text->SetText(PublicTimerDrawer::MinutesSeconds(t));
}
