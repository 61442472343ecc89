#include "engine/services/HeadlessAdPresenter.h"

#include <algorithm>

namespace Engine {

void HeadlessAdPresenter::Present(const AdPresentation& ad, AdPresentationCallbacks callbacks) {
    _ad = ad;
    _callbacks = std::move(callbacks);
    _elapsed = 0.0f;
    _presenting = true;
}

void HeadlessAdPresenter::Tick(float realDeltaTime) {
    if (!_presenting) return;
    _elapsed += realDeltaTime;
    // A player can only close once the close button shows.
    const bool ended = _elapsed >= _ad.duration;
    const bool closeEarly = !ended && _closeAfter >= 0.0f && _elapsed >= std::max(_closeAfter, _ad.closeDelay);
    if (!ended && !closeEarly) return;
    _presenting = false;
    // Take the callbacks first: they may present the next ad from inside.
    AdPresentationCallbacks done = std::move(_callbacks);
    _callbacks = {};
    if (ended && done.reachedEnd) done.reachedEnd();
    if (done.closed) done.closed();
}

}  // namespace Engine
