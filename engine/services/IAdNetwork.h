#pragma once
// The ad mediation layer as the game sees it. Every event is raised on the main thread (from
// Tick or from a call the game makes), and a rewarded ad's completed event always comes
// before its closed event.
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/services/AdBannerView.h"
#include "engine/services/AdTypes.h"

namespace Engine {

class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;

    // The mediation layer's short name (the "ad platform" of revenue reports).
    virtual std::string_view PlatformName() const = 0;
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsReady(AdType type) const = 0;
    // Shows a loaded ad; a rewarded ad that is not ready fails to show (event).
    virtual void Show(AdType type) = 0;
    // The banner slot of a size, made on first request and owned by the network.
    virtual AdBannerView& GetBannerView(AdBannerSize size) = 0;
    // Advances loading and presentation by real seconds; events are raised from here.
    virtual void Tick(float realDeltaTime) = 0;

    Event<> OnRewardedCompleted;
    Event<int> OnRewardedFailedToLoad;                 // error code
    Event<const std::string&> OnRewardedFailedToShow;  // error text
    Event<> OnRewardedClosed;
    Event<> OnRewardedLoaded;
    Event<const ImpressionData&> OnInterstitialImpression;
    Event<const ImpressionData&> OnRewardedImpression;
    Event<const ImpressionData&> OnAppReturnImpression;
};

}  // namespace Engine
