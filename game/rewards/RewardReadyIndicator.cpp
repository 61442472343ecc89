#include "game/rewards/RewardReadyIndicator.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/services/IAdNetwork.h"
#include "game/rewards/AdsInit.h"
#include "game/rewards/LootBox.h"

SANDBOX_DESCRIBE(RewardReadyIndicator) {
    t.Field("_lootBox", &RewardReadyIndicator::_lootBox)
        .Field("_mainTake", &RewardReadyIndicator::_mainTake)
        .Field("_timerIndicator", &RewardReadyIndicator::_timerIndicator)
        .Field("_unavailableIndicator", &RewardReadyIndicator::_unavailableIndicator)
        .Method("CheckReady", &RewardReadyIndicator::CheckReady);
}

void RewardReadyIndicator::SetLootBox(LootBox* box) {
    _lootBox = Engine::Ref<LootBox>(box);
    if (IsActiveAndEnabled()) {
        Unsubscribe();
        OnEnable();
    }
}

void RewardReadyIndicator::OnEnable() {
    // Both waits are watched, so the view turns to "take" by itself when the last runs out.
    if (AdsInit* ads = AdsInit::Instance(GetWorld())) {
        ads->OnTimerUpdated().Add(this, &RewardReadyIndicator::TimerTicked);
        _adsWatched = Engine::Ref<AdsInit>(ads);
    }
    if (LootBox* box = _lootBox.Get()) {
        box->OnTimerUpdated().Add(this, &RewardReadyIndicator::TimerTicked);
        box->OnAvailabilityChanged.Add(this, &RewardReadyIndicator::CheckReady);
        _boxWatched = _lootBox;
    }
    CheckReady();
}

void RewardReadyIndicator::OnDisable() { Unsubscribe(); }

void RewardReadyIndicator::Unsubscribe() {
    if (_isSubscribed && _loadedSource && AdsInit::Manager(GetWorld()) == _loadedSource)
        _loadedSource->OnRewardedLoaded.Remove(this, &RewardReadyIndicator::CheckReady);
    _isSubscribed = false;
    _loadedSource = nullptr;
    if (AdsInit* ads = _adsWatched.Get()) ads->OnTimerUpdated().Remove(this, &RewardReadyIndicator::TimerTicked);
    _adsWatched.Reset();
    if (LootBox* box = _boxWatched.Get()) {
        box->OnTimerUpdated().Remove(this, &RewardReadyIndicator::TimerTicked);
        box->OnAvailabilityChanged.Remove(this, &RewardReadyIndicator::CheckReady);
    }
    _boxWatched.Reset();
    // Disabling stopped the routine that waited for the ads.
    _awaitingAds = false;
}

// Every tick, not only the last: the first tick of the reward pause is how a display without
// a box learns that the pause has begun.
void RewardReadyIndicator::TimerTicked(TimeSpan) { CheckReady(); }

void RewardReadyIndicator::CheckReady() {
    Engine::World& world = GetWorld();
    Engine::IAdNetwork* manager = AdsInit::Manager(world);
    if (!manager) {
        // The ads come up on their first frame, after the HUD was made: look again then.
        if (!_awaitingAds && IsActiveAndEnabled()) {
            _awaitingAds = true;
            StartRoutine(AwaitAds());
        }
        return;
    }
    const LootBox* box = _lootBox.Get();
    if (box && (box->IsUsedUp() || box->IsOpening())) {
        // Nothing to take from it and nothing to wait for: it is giving its weapon, or gone.
        Show(false, false, false);
        return;
    }
    // With ads switched off a box pays at once, as if an ad were always loaded.
    if (!AdsInit::AdsEnabled(world) || manager->IsReady(Engine::AdType::Rewarded)) {
        const bool boxReady = !box || (box->Timer().count() <= 0.0 && box->IsAvailable());
        if (AdsInit::IsRewardedAvailable(world) && boxReady) Show(true, false, false);
        else Show(false, true, false);
        return;
    }
    if (!_isSubscribed) {
        manager->OnRewardedLoaded.Add(this, &RewardReadyIndicator::CheckReady);
        _loadedSource = manager;
        _isSubscribed = true;
    }
    Show(false, false, true);
}

Engine::Routine RewardReadyIndicator::AwaitAds() {
    co_await Engine::WaitUntil([this] { return AdsInit::Manager(GetWorld()) != nullptr; });
    _awaitingAds = false;
    if (AdsInit* ads = AdsInit::Instance(GetWorld()); ads && !_adsWatched) {
        ads->OnTimerUpdated().Add(this, &RewardReadyIndicator::TimerTicked);
        _adsWatched = Engine::Ref<AdsInit>(ads);
    }
    CheckReady();
}

void RewardReadyIndicator::Show(bool take, bool wait, bool unavailable) {
    // Hidden first, so a view that stays shown is never switched off and on again.
    Engine::GameObject* views[3] = {_mainTake.Get(), _timerIndicator.Get(), _unavailableIndicator.Get()};
    const bool shown[3] = {take, wait, unavailable};
    for (int i = 0; i < 3; ++i)
        if (views[i] && !shown[i]) views[i]->SetActive(false);
    for (int i = 0; i < 3; ++i)
        if (views[i] && shown[i]) views[i]->SetActive(true);
}
