#pragma once
// A handle to one running tween, for chaining settings right after creation
// (`tweens.Scale(t, 0.9f, 0.3f).SetDelay(0.2f).OnComplete(...)`) and for stopping it later.
// The handle is a plain value: once the tween has finished, been killed or its runner is
// gone, every call on it is ignored and IsActive() answers false.
#include <cstdint>

#include "engine/core/InplaceFunction.h"
#include "engine/tween/Ease.h"

namespace Engine {

class TweenRunner;
struct TweenSlot;
using TweenCallback = InplaceFunction<void(), 48>;

class Tween {
public:
    Tween() = default;

    // Settings take effect at once, so set them in the frame the tween is made (before it
    // starts). The delay runs on the same clock as the tween.
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    // Real time: keeps running while the game's time scale is 0 (pause panels, ad breaks).
    Tween& SetUnscaledTime(bool unscaled = true);
    Tween& OnComplete(TweenCallback callback);

    // Waiting for its delay or running.
    bool IsActive() const;
    // Past its delay.
    bool IsPlaying() const;
    float Duration() const;
    // Seconds run since the delay ended.
    float Elapsed() const;
    // Stops it; with `complete`, jumps to the end value and calls the completion callback.
    void Kill(bool complete = false);

    explicit operator bool() const { return IsActive(); }

private:
    friend class TweenRunner;
    TweenSlot* Resolve() const;

    TweenRunner* _runner = nullptr;
    uint64_t _runnerSerial = 0;
    uint32_t _index = 0;
    uint32_t _generation = 0;
};

}  // namespace Engine
