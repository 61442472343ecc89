#pragma once
// Plays a house ad by time alone: the countdown runs for the ad's duration, then the ad closes.
// `SetCloseAfter` makes the "player" close it earlier (to walk the skipped paths in tests).
#include "engine/services/IAdPresenter.h"

namespace Engine {

class HeadlessAdPresenter : public IAdPresenter {
public:
    void Present(const AdPresentation& ad, AdPresentationCallbacks callbacks) override;
    bool IsPresenting() const override { return _presenting; }
    void Tick(float realDeltaTime) override;

    // Close after this many seconds (negative: watch to the end). Applies to later ads too.
    void SetCloseAfter(float seconds) { _closeAfter = seconds; }
    const AdPresentation& Current() const { return _ad; }

private:
    AdPresentation _ad;
    AdPresentationCallbacks _callbacks;
    float _elapsed = 0.0f;
    float _closeAfter = -1.0f;
    bool _presenting = false;
};

}  // namespace Engine
