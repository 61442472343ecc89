#pragma once
// One layer of an animation player: the states it plays, its weight over the layers below,
// its body mask and its IK pass. Playing a state makes it the layer's current state and
// fades every other state of the layer out. A layer faded out with StartFade(0) fades back
// in when something is played on it again; a weight set with SetWeight stays as set.
#include <memory>
#include <vector>

#include "engine/anim/AnimationState.h"
#include "engine/anim/BodyMask.h"

namespace Engine {

class AnimationClip;
class AnimationPlayer;
class ClipState;
struct ClipTransition;

class AnimationLayer {
public:
    AnimationLayer(AnimationPlayer& player, int index) : _player(player), _index(index) {}

    int Index() const { return _index; }
    float Weight() const { return _weight; }
    void SetWeight(float weight);
    float TargetWeight() const { return _targetWeight; }
    bool IsFading() const { return _fadeSpeed > 0.0f; }
    // Moves the layer weight to `target` over `duration`; reaching 0 stops the layer's states.
    void StartFade(float target, float duration);

    const std::shared_ptr<BodyMask>& Mask() const { return _mask; }
    void SetMask(std::shared_ptr<BodyMask> mask);
    bool IKPass() const { return _ikPass; }
    void SetIKPass(bool on) { _ikPass = on; }

    AnimationState& Play(AnimationState& state, float fadeDuration = 0.0f, FadeMode mode = FadeMode::FixedSpeed);
    ClipState& Play(const std::shared_ptr<AnimationClip>& clip, float fadeDuration = 0.0f,
                    FadeMode mode = FadeMode::FixedSpeed);
    // With the transition's fade, speed and start time.
    ClipState& Play(const ClipTransition& transition);
    // The state a clip has on this layer (made on first use).
    ClipState& GetOrCreateState(const std::shared_ptr<AnimationClip>& clip);
    ClipState* FindState(const AnimationClip* clip) const;

    // Every state of the layer stops at once.
    void Stop();
    AnimationState* CurrentState() const { return _current; }
    const std::vector<AnimationState*>& States() const { return _states; }
    // Room for `count` states, so the first play of each (a bot's first jump) allocates nothing.
    void Reserve(size_t count) { _states.reserve(count); }

private:
    friend class AnimationPlayer;
    void Attach(AnimationState& state);
    void Detach(AnimationState& state);
    void UpdateWeight(float dt);

    AnimationPlayer& _player;
    int _index;
    float _weight = 1.0f;
    float _targetWeight = 1.0f;
    float _fadeSpeed = 0.0f;
    bool _fadedOut = false;
    std::shared_ptr<BodyMask> _mask;
    bool _ikPass = false;
    AnimationState* _current = nullptr;
    std::vector<AnimationState*> _states;
    std::vector<float> _slotMask;  // per animated transform: 1 driven, 0 not
    float _rootMask = 1.0f;
    int _maskVersion = -1;
};

}  // namespace Engine
