/*
 * Stands in for an ad network: ready flags are set by hand, and Show records each type whatever
 * they say, raising a rewarded ad's completed and closed events before it returns when
 * autoComplete is on.
 */
#include "engine/services/ScriptedAdNetwork.h"

namespace Engine {

bool ScriptedAdNetwork::IsReady(AdType type) const {
    if (type == AdType::Rewarded) return _readyRewarded;
    if (type == AdType::Interstitial) return _readyInterstitial;
    return false;
}

// Types other than these two are ignored here, and IsReady answers false for them.
void ScriptedAdNetwork::SetReady(AdType type, bool ready) {
    if (type == AdType::Rewarded) _readyRewarded = ready;
    if (type == AdType::Interstitial) _readyInterstitial = ready;
}

void ScriptedAdNetwork::Show(AdType type) {
    shown.push_back(type);
    if (type == AdType::Rewarded && autoComplete) CompleteRewarded();
}

void ScriptedAdNetwork::CompleteRewarded() {
    OnRewardedCompleted.Invoke();
    OnRewardedClosed.Invoke();
}

void ScriptedAdNetwork::Impress(const ImpressionData& data) {
    switch (data.adType) {
        case AdType::Interstitial: OnInterstitialImpression.Invoke(data); break;
        case AdType::Rewarded: OnRewardedImpression.Invoke(data); break;
        case AdType::AppReturn: OnAppReturnImpression.Invoke(data); break;
        case AdType::Banner: {
            // Banner impressions go out through the view, which is created here if nobody asked
            // for it yet.
            AdBannerView& banner = GetBannerView(AdBannerSize::Standard);
            banner.OnImpression.Invoke(banner, data);
            break;
        }
    }
}

AdBannerView& ScriptedAdNetwork::GetBannerView(AdBannerSize size) {
    // The first call fixes the size; later ones get the same view.
    if (!_banner) _banner = std::make_unique<AdBannerView>(size);
    return *_banner;
}

}  // namespace Engine
