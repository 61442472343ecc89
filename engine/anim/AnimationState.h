#pragma once
// Something a layer can play: a clip, or a blend of states. A state has a weight in its layer
// (faded over time or set), a time and a speed; it reports when it passes its end.
//
// Fades: "fixed speed" moves the weight at 1/duration per second, so a full fade takes the
// duration and a partial one proportionally less; "fixed duration" always takes the duration.
//
// States are Objects so game code can hold them in a Ref<> (a destroyed state reads null).
#include <cmath>
#include <limits>

#include "engine/core/InplaceFunction.h"
#include "engine/core/Object.h"

namespace Engine {

class AnimationLayer;
class AnimationPlayer;
class MixerState;
class ClipState;
struct PoseAccumulator;
struct AdvanceContext;

enum class FadeMode : uint8_t { FixedSpeed, FixedDuration };

class AnimationState : public Object {
public:
    using EndCallback = InplaceFunction<void(), 48>;

    ~AnimationState() override;
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    float Weight() const { return _weight; }
    // Sets the weight and ends any fade of it.
    void SetWeight(float weight);
    float TargetWeight() const { return _targetWeight; }
    bool IsFading() const { return _fadeSpeed > 0.0f && _weight != _targetWeight; }
    void StartFade(float targetWeight, float duration, FadeMode mode = FadeMode::FixedSpeed);

    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = std::isfinite(speed) ? speed : 1.0f; }

    virtual float Length() const = 0;
    virtual bool IsLooping() const = 0;
    // Seconds since the state started; a looping state keeps counting past its length.
    float Time() const { return _time; }
    void SetTime(float seconds);
    // Time over length: 2.25 is a quarter into the third loop.
    float NormalizedTime() const;
    void SetNormalizedTime(float normalized);

    // Playing states advance their time; a stopped state has weight 0 and starts over when
    // played again.
    bool IsPlaying() const { return _playing; }
    void Stop();

    // Called once when the normalized time passes `endNormalizedTime` (default: 1, the end
    // of a clip that does not loop; a looping state has no end unless one is given), and only
    // while this state is its layer's current state. Playing the state again clears it.
    void SetOnEnd(EndCallback callback, float endNormalizedTime = std::numeric_limits<float>::quiet_NaN());
    void ClearOnEnd();
    bool HasOnEnd() const { return static_cast<bool>(_onEnd); }
    float EndNormalizedTime() const;

    AnimationPlayer* Player() const { return _player; }
    AnimationLayer* Layer() const;
    MixerState* Parent() const { return _parent; }
    // Weight times the parent blend's effective weight (the layer's weight not included).
    float EffectiveWeight() const;

    virtual ClipState* AsClip() { return nullptr; }
    virtual MixerState* AsMixer() { return nullptr; }

protected:
    explicit AnimationState(AnimationPlayer* player) : _player(player) {}

    // Moves the time by `dt` (speed already applied), queueing crossed events.
    virtual void AdvanceTime(float dt, AdvanceContext& ctx) = 0;
    // Adds this state's pose at `weight` to the accumulator.
    virtual void Accumulate(PoseAccumulator& acc, float weight) = 0;
    // Called when the state (re)starts from the beginning.
    virtual void OnRestart() {}
    virtual void OnStopped() {}
    virtual void OnTimeSet() {}

    void SetTimeRaw(float t) { _time = t; }

private:
    friend class AnimationLayer;
    friend class AnimationPlayer;
    friend class MixerState;

    void UpdateFade(float dt);

    AnimationPlayer* _player;
    int _layer = -1;
    MixerState* _parent = nullptr;
    float _weight = 0.0f;
    float _targetWeight = 0.0f;
    float _fadeSpeed = 0.0f;
    float _speed = 1.0f;
    float _time = 0.0f;
    bool _playing = false;
    EndCallback _onEnd;
    float _endTime = std::numeric_limits<float>::quiet_NaN();
    bool _endFired = false;
};

}  // namespace Engine
