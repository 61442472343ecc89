#pragma once
// How the local network puts a house ad in front of the player. The network decides what is
// shown and for how long; the presenter draws it and reports when the countdown reached its
// end and when the player closed it. Headless runs use a presenter that plays by time.
#include <functional>
#include <string>

#include "engine/services/AdTypes.h"

namespace Engine {

struct AdPresentation {
    AdType type = AdType::Interstitial;
    std::string network;
    float duration = 5.0f;    // length of the countdown, real seconds
    float closeDelay = 0.0f;  // the close button appears after this many seconds (0: at once)
};

struct AdPresentationCallbacks {
    std::function<void()> reachedEnd;  // the countdown ran out while the ad was open
    std::function<void()> closed;      // the ad is gone (after reachedEnd, or early)
};

class IAdPresenter {
public:
    virtual ~IAdPresenter() = default;
    virtual void Present(const AdPresentation& ad, AdPresentationCallbacks callbacks) = 0;
    virtual bool IsPresenting() const = 0;
    // Real seconds; presenters drawn by the UI may also follow their own clock.
    virtual void Tick(float realDeltaTime) = 0;
};

}  // namespace Engine
