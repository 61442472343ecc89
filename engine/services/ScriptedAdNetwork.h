#pragma once
// An ad network driven by the test: it answers IsReady as told, records what was shown, and
// raises events only when the test says so (or, with autoComplete, as a watched ad would).
#include <memory>
#include <vector>

#include "engine/services/IAdNetwork.h"

namespace Engine {

class ScriptedAdNetwork : public IAdNetwork {
public:
    std::string_view PlatformName() const override { return "scripted"; }
    void Initialize() override {
        _initialized = true;
        ++initializeCalls;
    }
    bool IsInitialized() const override { return _initialized; }
    bool IsReady(AdType type) const override;
    void Show(AdType type) override;
    AdBannerView& GetBannerView(AdBannerSize size) override;
    void Tick(float) override {}

    void SetReady(AdType type, bool ready);

    // The rewarded ad's outcomes, raised as the real SDK would.
    void CompleteRewarded();  // completed, then closed
    void CloseRewarded() { OnRewardedClosed.Invoke(); }
    void FailToLoad(int code) { OnRewardedFailedToLoad.Invoke(code); }
    void FailToShow(const std::string& text) { OnRewardedFailedToShow.Invoke(text); }
    void Impress(const ImpressionData& data);

    // A shown rewarded ad completes and closes at once.
    bool autoComplete = false;
    std::vector<AdType> shown;
    int initializeCalls = 0;

private:
    bool _initialized = false;
    bool _readyInterstitial = false;
    bool _readyRewarded = false;
    std::unique_ptr<AdBannerView> _banner;
};

}  // namespace Engine
