/*
 * Keeps a state's weight, fade and clock, and works out when its end counts as reached. StartFade
 * sets a target and a speed, and UpdateFade then moves the weight there a frame at a time. Setting
 * the time, or stopping, rearms the end callback. The layer and effective weight of a state inside
 * a blend come from its parent.
 */
#include "engine/anim/AnimationState.h"

#include <algorithm>

#include "engine/anim/AnimationLayer.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/MixerState.h"
#include "engine/core/MathUtil.h"

namespace Engine {

AnimationState::~AnimationState() = default;

void AnimationState::SetWeight(float weight) {
    _weight = std::isfinite(weight) ? std::max(0.0f, weight) : 0.0f;
    _targetWeight = _weight;
    _fadeSpeed = 0.0f;
}

void AnimationState::StartFade(float targetWeight, float duration, FadeMode mode) {
    targetWeight = std::isfinite(targetWeight) ? std::max(0.0f, targetWeight) : 0.0f;
    // The negated test also catches a NaN duration, which sets the weight at once like zero does.
    if (!(duration > 0.0f)) {
        SetWeight(targetWeight);
        return;
    }
    _targetWeight = targetWeight;
    // Fixed speed: a full fade (0 to 1) takes `duration`, a partial one proportionally less.
    _fadeSpeed = mode == FadeMode::FixedSpeed ? 1.0f / duration : std::abs(targetWeight - _weight) / duration;
    // A fixed-duration fade that starts on its target has speed 0, which UpdateFade reads as no
    // fade.
    if (_fadeSpeed <= 0.0f) _weight = targetWeight;
}

void AnimationState::UpdateFade(float dt) {
    if (_fadeSpeed <= 0.0f) return;
    _weight = Math::MoveTowards(_weight, _targetWeight, _fadeSpeed * dt);
    if (_weight == _targetWeight) _fadeSpeed = 0.0f;
}

void AnimationState::SetTime(float seconds) {
    _time = std::isfinite(seconds) ? seconds : 0.0f;
    _endFired = false;
    OnTimeSet();
}

float AnimationState::NormalizedTime() const {
    const float len = Length();
    return len > 0.0f ? _time / len : 0.0f;
}

void AnimationState::SetNormalizedTime(float normalized) { SetTime(normalized * Length()); }

void AnimationState::Stop() {
    _weight = _targetWeight = 0.0f;
    _fadeSpeed = 0.0f;
    _playing = false;
    _time = 0.0f;
    _endFired = false;
    OnStopped();
}

void AnimationState::SetOnEnd(EndCallback callback, float endNormalizedTime) {
    _onEnd = std::move(callback);
    _endTime = endNormalizedTime;
    // An end already behind the clock counts as fired, so setting a callback late does not call it
    // at once.
    _endFired = NormalizedTime() >= EndNormalizedTime() && _time > 0.0f;
}

void AnimationState::ClearOnEnd() {
    _onEnd = {};
    _endTime = std::numeric_limits<float>::quiet_NaN();
}

float AnimationState::EndNormalizedTime() const {
    // NaN marks an end that was not given.
    if (std::isfinite(_endTime)) return _endTime;
    return IsLooping() ? std::numeric_limits<float>::infinity() : 1.0f;
}

AnimationLayer* AnimationState::Layer() const {
    if (_parent) return _parent->Layer();
    return _layer >= 0 && _player ? &_player->Layer(_layer) : nullptr;
}

// A child at 0.5 in a blend at 0.4 gives 0.2.
float AnimationState::EffectiveWeight() const { return _parent ? _weight * _parent->EffectiveWeight() : _weight; }

}  // namespace Engine
