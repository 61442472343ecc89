/*
 * Runs one layer's weight and the crossfades between its states. Play attaches a state, makes it
 * current and fades the others out; AnimationPlayer::Evaluate then calls UpdateWeight and reads
 * the weights to build the pose. The player owns the states, and a layer keeps plain pointers to
 * them, so a state must be detached before it is destroyed. A state sits on one layer at a time.
 */
#include "engine/anim/AnimationLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/anim/ClipTransition.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"

namespace Engine {

void AnimationLayer::SetWeight(float weight) {
    // Cancels a running fade. Unlike StartFade, a weight of 0 set here leaves the states playing.
    _weight = _targetWeight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
    _fadeSpeed = 0.0f;
    _fadedOut = false;
}

void AnimationLayer::StartFade(float target, float duration) {
    target = std::isfinite(target) ? std::clamp(target, 0.0f, 1.0f) : 0.0f;
    // Set from the target, not from the weight reached, so a Play in the middle of the fade brings
    // the layer back too.
    _fadedOut = target == 0.0f;
    if (!(duration > 0.0f) || target == _weight) {
        _weight = _targetWeight = target;
        _fadeSpeed = 0.0f;
        if (_weight == 0.0f) Stop();
        return;
    }
    _targetWeight = target;
    // A constant speed: from 1 to 0.25 over 0.5 seconds is 1.5 per second.
    _fadeSpeed = std::abs(target - _weight) / duration;
}

void AnimationLayer::UpdateWeight(float dt) {
    if (_fadeSpeed <= 0.0f) return;
    _weight = Math::MoveTowards(_weight, _targetWeight, _fadeSpeed * dt);
    if (_weight != _targetWeight) return;
    _fadeSpeed = 0.0f;
    if (_weight == 0.0f) Stop();
}

void AnimationLayer::SetMask(std::shared_ptr<BodyMask> mask) {
    _mask = std::move(mask);
    // UpdateMask compares this with a version it computes; -1 makes it rebuild the per-slot mask.
    _maskVersion = -1;
}

void AnimationLayer::Attach(AnimationState& state) {
    if (state._layer == _index) return;
    if (state._layer >= 0) _player.Layer(state._layer).Detach(state);
    state._layer = _index;
    _states.push_back(&state);
}

void AnimationLayer::Detach(AnimationState& state) {
    std::erase(_states, &state);
    if (_current == &state) _current = nullptr;
    state._layer = -1;
}

AnimationState& AnimationLayer::Play(AnimationState& state, float fadeDuration, FadeMode mode) {
    // A clip inside a blend plays through its blend, never on a layer of its own.
    if (state.Parent() || state.Player() != &_player) {
        Log::Error("an animation state was played on a layer it cannot play on (a blend's child, or another model's)");
        return state;
    }
    Attach(state);
    // A state still fading out carries on from its present time. It starts over only when stopped,
    // weightless, or played to the end without looping.
    const bool restart =
        !state._playing || state._weight <= 0.0f || (!state.IsLooping() && state.NormalizedTime() >= 1.0f);
    if (restart) {
        state.SetTimeRaw(0.0f);
        state._endFired = false;
        state.OnRestart();
    }
    state._playing = true;
    state.ClearOnEnd();
    _current = &state;
    for (AnimationState* s : _states) {
        if (s == &state) s->StartFade(1.0f, fadeDuration, mode);
        else if (s->_playing) s->StartFade(0.0f, fadeDuration, mode);
    }
    // With no fade the others stop within this call, without waiting for the next Evaluate.
    if (!(fadeDuration > 0.0f))
        for (AnimationState* s : _states)
            if (s != &state && s->_playing) s->Stop();
    if (_fadedOut) StartFade(1.0f, fadeDuration);
    return state;
}

ClipState& AnimationLayer::GetOrCreateState(const std::shared_ptr<AnimationClip>& clip) {
    if (ClipState* existing = FindState(clip.get())) return *existing;
    ClipState& s = _player.CreateClipState(clip);
    Attach(s);
    return s;
}

ClipState* AnimationLayer::FindState(const AnimationClip* clip) const {
    for (AnimationState* s : _states)
        if (ClipState* c = s->AsClip(); c && c->Clip().get() == clip) return c;
    return nullptr;
}

ClipState& AnimationLayer::Play(const std::shared_ptr<AnimationClip>& clip, float fadeDuration, FadeMode mode) {
    ClipState& s = GetOrCreateState(clip);
    Play(s, fadeDuration, mode);
    return s;
}

ClipState& AnimationLayer::Play(const ClipTransition& t) {
    ClipState& s = GetOrCreateState(t.clip);
    Play(s, t.fadeDuration, t.fadeMode);
    // Speed and start time follow Play because a restart there sets the time to 0. A negative
    // start time keeps the time Play left.
    s.SetSpeed(t.speed);
    if (t.startTime >= 0.0f) s.SetNormalizedTime(t.startTime);
    return s;
}

void AnimationLayer::Stop() {
    for (AnimationState* s : _states) s->Stop();
    _current = nullptr;
}

}  // namespace Engine
