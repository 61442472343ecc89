#pragma once
// The house-ad network: serves our own full-screen ads inside the game so every ad flow can
// really be played through (and tuned: fill rate, load time, which networks answer and at
// what price). Loading and showing run on real time, so a paused game still loads and shows.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/services/IAdNetwork.h"
#include "engine/services/IAdPresenter.h"

namespace Engine {

struct LocalAdSource {
    std::string network;
    double costPerMille = 1.0;
    PriceAccuracy priceAccuracy = PriceAccuracy::Bid;
};

struct LocalAdNetworkSettings {
    float fillRate = 1.0f;    // chance that a load attempt finds an ad, 0..1
    float loadDelay = 2.0f;   // seconds a load attempt takes
    float retryDelay = 5.0f;  // seconds before trying again after no fill
    float rewardedDuration = 15.0f;
    float interstitialDuration = 5.0f;
    float interstitialCloseDelay = 2.0f;
    float bannerImpressionInterval = 0.0f;  // 0: the banner reports no impressions
    std::vector<LocalAdSource> sources = {
        {"HouseAds", 4.0, PriceAccuracy::Bid},
        {"HouseAdsFloor", 1.2, PriceAccuracy::Floor},
        {"HouseAdsPromo", 0.0, PriceAccuracy::Undisclosed},
    };
    uint32_t seed = 7;
};

// Error code of a load attempt that found no ad.
inline constexpr int LocalAdNoFill = 3;

class LocalAdNetwork : public IAdNetwork {
public:
    LocalAdNetwork(LocalAdNetworkSettings settings, std::unique_ptr<IAdPresenter> presenter);

    std::string_view PlatformName() const override { return "local"; }
    void Initialize() override;
    bool IsInitialized() const override { return _initialized; }
    bool IsReady(AdType type) const override;
    void Show(AdType type) override;
    AdBannerView& GetBannerView(AdBannerSize size) override;
    void Tick(float realDeltaTime) override;

    IAdPresenter& Presenter() { return *_presenter; }
    const LocalAdNetworkSettings& GetSettings() const { return _settings; }

private:
    struct Slot {
        AdType type;
        bool loaded = false;
        bool loading = false;
        float wait = 0.0f;  // seconds until the running load attempt ends
        int source = 0;
    };

    Slot& SlotFor(AdType type);
    const Slot* FindSlot(AdType type) const;
    void StartLoad(Slot& slot, float delay);
    void FinishLoad(Slot& slot);
    ImpressionData Impression(AdType type, int source) const;
    void RaiseImpression(const ImpressionData& data);

    LocalAdNetworkSettings _settings;
    std::unique_ptr<IAdPresenter> _presenter;
    std::unique_ptr<AdBannerView> _banner;
    Slot _interstitial{AdType::Interstitial};
    Slot _rewarded{AdType::Rewarded};
    std::mt19937 _random;
    float _bannerClock = 0.0f;
    bool _initialized = false;
    bool _showing = false;
};

}  // namespace Engine
