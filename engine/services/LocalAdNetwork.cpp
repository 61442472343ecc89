/*
 * Runs two ad slots, interstitial and rewarded, as small state machines: Initialize starts a load
 * in both, Tick counts the waits down, and FinishLoad rolls for fill, then marks the slot loaded
 * or starts a retry. Show empties a loaded slot, hands the ad to the presenter and reports its
 * impression; the presenter's closed callback starts the next load. _showing keeps it to one ad at
 * a time. Time passes only through Tick, which does nothing before Initialize.
 */
#include "engine/services/LocalAdNetwork.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Engine {

// The seed is read from _settings because `settings` has been moved from by then; this relies on
// _settings being declared before _random.
LocalAdNetwork::LocalAdNetwork(LocalAdNetworkSettings settings, std::unique_ptr<IAdPresenter> presenter)
    : _settings(std::move(settings)), _presenter(std::move(presenter)), _random(_settings.seed) {
    _settings.fillRate = std::clamp(_settings.fillRate, 0.0f, 1.0f);
    // FinishLoad and Tick pick an index from 0 to size - 1, so an empty list would give the
    // invalid range 0..-1.
    if (_settings.sources.empty()) _settings.sources.push_back({"HouseAds", 1.0, PriceAccuracy::Bid});
}

void LocalAdNetwork::Initialize() {
    if (_initialized) return;
    _initialized = true;
    StartLoad(_interstitial, _settings.loadDelay);
    StartLoad(_rewarded, _settings.loadDelay);
}

LocalAdNetwork::Slot& LocalAdNetwork::SlotFor(AdType type) {
    return type == AdType::Rewarded ? _rewarded : _interstitial;
}

const LocalAdNetwork::Slot* LocalAdNetwork::FindSlot(AdType type) const {
    if (type == AdType::Rewarded) return &_rewarded;
    if (type == AdType::Interstitial) return &_interstitial;
    return nullptr;
}

bool LocalAdNetwork::IsReady(AdType type) const {
    const Slot* slot = FindSlot(type);
    // A loaded slot is not ready while an ad is on screen, and a type without a slot, such as a
    // banner, is not ready either.
    return _initialized && !_showing && slot && slot->loaded;
}

void LocalAdNetwork::StartLoad(Slot& slot, float delay) {
    slot.loaded = false;
    slot.loading = true;
    slot.wait = std::max(0.0f, delay);
}

void LocalAdNetwork::FinishLoad(Slot& slot) {
    slot.loading = false;
    std::uniform_real_distribution<float> roll(0.0f, 1.0f);
    // At a fill rate of 0.25 a roll of 0.6 finds no ad and the slot waits retryDelay; at 0 no roll
    // succeeds. The second test makes a rate of 1 fill whatever the roll.
    if (roll(_random) >= _settings.fillRate && _settings.fillRate < 1.0f) {
        if (slot.type == AdType::Rewarded) OnRewardedFailedToLoad.Invoke(LocalAdNoFill);
        StartLoad(slot, _settings.retryDelay);
        return;
    }
    std::uniform_int_distribution<int> pick(0, static_cast<int>(_settings.sources.size()) - 1);
    slot.source = pick(_random);
    slot.loaded = true;
    if (slot.type == AdType::Rewarded) OnRewardedLoaded.Invoke();
}

ImpressionData LocalAdNetwork::Impression(AdType type, int source) const {
    const LocalAdSource& s = _settings.sources[static_cast<size_t>(source)];
    return ImpressionData{type, s.network, s.priceAccuracy, s.costPerMille};
}

void LocalAdNetwork::RaiseImpression(const ImpressionData& data) {
    switch (data.adType) {
        case AdType::Interstitial: OnInterstitialImpression.Invoke(data); break;
        case AdType::Rewarded: OnRewardedImpression.Invoke(data); break;
        case AdType::AppReturn: OnAppReturnImpression.Invoke(data); break;
        case AdType::Banner:
            if (_banner) _banner->OnImpression.Invoke(*_banner, data);
            break;
    }
}

void LocalAdNetwork::Show(AdType type) {
    if (type != AdType::Rewarded && type != AdType::Interstitial) {
        Log::Warning("Ads: the local network shows only interstitial and rewarded ads");
        return;
    }
    if (!IsReady(type)) {
        if (type == AdType::Rewarded)
            OnRewardedFailedToShow.Invoke(_showing ? "another ad is showing" : "no ad loaded");
        return;
    }
    Slot& slot = SlotFor(type);
    slot.loaded = false;
    // Set before Present, so code that asks IsReady from inside that call already sees an ad
    // showing.
    _showing = true;
    const ImpressionData impression = Impression(type, slot.source);
    AdPresentation ad;
    ad.type = type;
    ad.network = impression.network;
    ad.duration = type == AdType::Rewarded ? _settings.rewardedDuration : _settings.interstitialDuration;
    ad.closeDelay = type == AdType::Rewarded ? 0.0f : _settings.interstitialCloseDelay;
    AdPresentationCallbacks callbacks;
    if (type == AdType::Rewarded) callbacks.reachedEnd = [this] { OnRewardedCompleted.Invoke(); };
    callbacks.closed = [this, type] {
        // State is put back before the event, so a handler of OnRewardedClosed finds no ad showing
        // and the next load under way.
        _showing = false;
        StartLoad(SlotFor(type), _settings.loadDelay);
        if (type == AdType::Rewarded) OnRewardedClosed.Invoke();
    };
    _presenter->Present(ad, std::move(callbacks));
    RaiseImpression(impression);
}

AdBannerView& LocalAdNetwork::GetBannerView(AdBannerSize size) {
    if (!_banner) _banner = std::make_unique<AdBannerView>(size);
    return *_banner;
}

void LocalAdNetwork::Tick(float realDeltaTime) {
    if (!_initialized) return;
    for (Slot* slot : {&_interstitial, &_rewarded}) {
        if (!slot->loading) continue;
        slot->wait -= realDeltaTime;
        if (slot->wait <= 0.0f) FinishLoad(*slot);
    }
    _presenter->Tick(realDeltaTime);
    if (_banner && _settings.bannerImpressionInterval > 0.0f) {
        _bannerClock += realDeltaTime;
        if (_bannerClock >= _settings.bannerImpressionInterval) {
            // Time beyond the interval is dropped, so one Tick raises at most one banner
            // impression.
            _bannerClock = 0.0f;
            std::uniform_int_distribution<int> pick(0, static_cast<int>(_settings.sources.size()) - 1);
            RaiseImpression(Impression(AdType::Banner, pick(_random)));
        }
    }
}

}  // namespace Engine
