/*
 * Owns the states and layers that animate one model and turns them into bone transforms in
 * Evaluate. BindTrack gives each animated transform a slot and FloatId gives each named curve an
 * index; the accumulator, pose buffers and layer masks are sized by these. Evaluate advances fades
 * and time, blends the layers from the lowest up over the bind pose, applies root motion, runs the
 * IK passes and finally dispatches. Clip events and end callbacks wait in _ctx until that last
 * step, so their handlers find the finished pose. States destroyed during dispatch are kept until
 * it ends.
 */
#include "engine/anim/AnimationPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Blend1DState.h"
#include "engine/anim/Blend2DState.h"
#include "engine/anim/ClipState.h"
#include "engine/anim/Humanoid.h"
#include "engine/anim/ManualBlendState.h"
#include "engine/anim/TwoBoneSolver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {

SANDBOX_DESCRIBE(AnimationPlayer) {
    t.Field("_playOnEnable", &AnimationPlayer::_playOnEnable)
        .Field("_applyRootMotion", &AnimationPlayer::_applyRootMotion)
        .Field("_speed", &AnimationPlayer::_speed)
        .Field("_sendEvents", &AnimationPlayer::_sendEvents)
        .Field("_alwaysAnimate", &AnimationPlayer::_alwaysAnimate)
        .Field("_cullRadius", &AnimationPlayer::_cullRadius)
        .Method("Stop", &AnimationPlayer::Stop);
}

namespace {

// Searches depth first below `t`, leaving out `t` itself. Where names repeat, the first match in
// child order wins, and a child's whole subtree is searched before its next sibling.
Transform* FindByName(Transform* t, std::string_view name) {
    for (Transform* c : t->Children()) {
        if (c->GetGameObject()->Name() == name) return c;
        if (Transform* found = FindByName(c, name)) return found;
    }
    return nullptr;
}

struct LimbBones {
    HumanBone upper, lower, end;
};
// One layer's rotation over what lies below it. A normalised lerp is indistinguishable from a
// slerp at the angles layers blend across, and a full-weight layer simply replaces.
glm::quat Over(const glm::quat& below, const glm::quat& above, float weight) {
    if (weight >= 0.9999f) return above;
    // A quaternion and its negative are the same rotation. Picking the sign nearer to `below`
    // makes the blend take the short way round and keeps the sum from cancelling to near zero.
    const glm::quat a = glm::dot(below, above) < 0.0f ? -above : above;
    return glm::normalize(below * (1.0f - weight) + a * weight);
}

// Indexed by IKGoal, so the rows must follow that enum's order. SolveGoals also relies on the two
// legs coming first.
constexpr LimbBones GoalBones[] = {
    {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot},
    {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot},
    {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand},
    {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand},
};

}  // namespace

AnimationPlayer::AnimationPlayer() {
    _ctx.events.reserve(64);
    _ctx.ends.reserve(16);
}

AnimationPlayer::~AnimationPlayer() {
    if (AnimationSystem* s = GetWorld().Get<AnimationSystem>()) s->Remove(this);
    // Layers refer to states; drop them first.
    for (auto& l : _layers) {
        l->_states.clear();
        l->_current = nullptr;
    }
}

// One shared clip, built on first use, that lasts a second and has no tracks, so it has time but
// drives no bone.
std::shared_ptr<AnimationClip> AnimationPlayer::EmptyClip() {
    static const std::shared_ptr<AnimationClip> Empty = [] {
        auto c = std::make_shared<AnimationClip>();
        c->Allocate("Empty", 1.0f, 2, {}, false);
        return c;
    }();
    return Empty;
}

AnimationLayer& AnimationPlayer::Layer(int index) {
    index = std::clamp(index, 0, MaxLayers - 1);
    // Missing layers below are created as well, so a layer's index matches its place in the list:
    // asking a new player for layer 2 makes 0, 1 and 2. Each is held by its own pointer, so
    // references to layers survive the list growing.
    while (static_cast<int>(_layers.size()) <= index)
        _layers.push_back(std::make_unique<AnimationLayer>(*this, static_cast<int>(_layers.size())));
    return *_layers[static_cast<size_t>(index)];
}

ClipState& AnimationPlayer::Play(const std::shared_ptr<AnimationClip>& clip, float fadeDuration, FadeMode mode) {
    return Layer(0).Play(clip, fadeDuration, mode);
}
ClipState& AnimationPlayer::Play(const ClipTransition& transition) { return Layer(0).Play(transition); }
AnimationState& AnimationPlayer::Play(AnimationState& state, float fadeDuration, FadeMode mode) {
    return Layer(0).Play(state, fadeDuration, mode);
}

void AnimationPlayer::Stop() {
    for (auto& l : _layers) l->Stop();
}

AnimationState& AnimationPlayer::Own(std::unique_ptr<AnimationState> state) {
    _states.push_back(std::move(state));
    return *_states.back();
}

ClipState& AnimationPlayer::CreateClipState(std::shared_ptr<AnimationClip> clip) {
    if (!clip) {
        Log::Error("{}: an animation was asked to play no clip; check the clip reference in the content",
                   GetGameObject() ? GetTransform()->Path() : std::string("AnimationPlayer"));
        // Callers still get a working state back, and Dispatch can use its clip without a null
        // check.
        clip = EmptyClip();
    }
    return static_cast<ClipState&>(Own(std::make_unique<ClipState>(this, std::move(clip))));
}

Blend1DState& AnimationPlayer::CreateBlend1D() {
    return static_cast<Blend1DState&>(Own(std::make_unique<Blend1DState>(this)));
}

Blend1DState& AnimationPlayer::CreateBlend(const Blend1DTransition& t) {
    Blend1DState& b = CreateBlend1D();
    for (const Blend1DChild& c : t.children) {
        // A child without a clip still takes its place at its threshold, so the other children's
        // spacing is kept. The finished blend is on no layer until it is passed to Play.
        ClipState& child = b.AddClip(c.clip ? c.clip : EmptyClip(), c.threshold, c.synchronize);
        child.SetSpeed(c.speed);
    }
    b.SetSpeed(t.speed);
    b.SetParameter(t.parameter);
    return b;
}

Blend2DState& AnimationPlayer::CreateBlend2D(Blend2DMode mode) {
    return static_cast<Blend2DState&>(Own(std::make_unique<Blend2DState>(this, mode)));
}

Blend2DState& AnimationPlayer::CreateBlend(const Blend2DTransition& t) {
    Blend2DState& b = CreateBlend2D(t.mode);
    for (const Blend2DChild& c : t.children) {
        ClipState& child = b.AddClip(c.clip ? c.clip : EmptyClip(), c.position, c.synchronize);
        child.SetSpeed(c.speed);
    }
    b.SetSpeed(t.speed);
    b.SetParameter(t.parameter);
    return b;
}

ManualBlendState& AnimationPlayer::CreateManualBlend() {
    return static_cast<ManualBlendState&>(Own(std::make_unique<ManualBlendState>(this)));
}

void AnimationPlayer::DestroyState(AnimationState* state) {
    // A blend's child is refused here, as it goes with its blend and not by itself.
    if (!state || state->Player() != this || state->Parent()) return;
    // Dispatch still uses the state after its handlers return, so one destroyed by a handler has
    // to outlive the loop.
    if (_dispatching) {
        _pendingDestroy.push_back(state);
        return;
    }
    // The layer holds a plain pointer, which would dangle if the state were erased first.
    if (state->_layer >= 0) Layer(state->_layer).Detach(*state);
    std::erase_if(_states, [&](const std::unique_ptr<AnimationState>& s) { return s.get() == state; });
}

void AnimationPlayer::SetSpeed(float speed) { _speed = std::isfinite(speed) ? speed : 1.0f; }

// Gives a name its index on first use and the same index after that. Names are only appended here,
// so ids handed out earlier stay valid.
int AnimationPlayer::FloatId(std::string_view name) {
    for (size_t i = 0; i < _floatNames.size(); ++i)
        if (_floatNames[i] == name) return static_cast<int>(i);
    _floatNames.emplace_back(name);
    _floats.push_back(0.0f);
    ++_bindVersion;  // states map their curves again
    return static_cast<int>(_floatNames.size()) - 1;
}

float AnimationPlayer::GetFloat(int id) const {
    return id >= 0 && id < static_cast<int>(_floats.size()) ? _floats[static_cast<size_t>(id)] : 0.0f;
}

float AnimationPlayer::GetFloat(std::string_view name) const {
    for (size_t i = 0; i < _floatNames.size(); ++i)
        if (_floatNames[i] == name) return _floats[i];
    return 0.0f;
}

float AnimationPlayer::RigScale(const AnimationClip& clip) const {
    const Humanoid* h = _humanoid.Get();
    // A humanoid clip made for height 2 on a rig of height 1.5 scales by 0.75. IsHumanoid holds
    // only for a reference height above zero, which keeps the division defined.
    return clip.IsHumanoid() && h ? h->Height() / clip.ReferenceHeight() : 1.0f;
}

// Finds the transform a track drives and returns its slot, or -1 if there is none. It tries the
// humanoid bone first, then the path as written, then the path's last name anywhere below the
// model.
int AnimationPlayer::BindTrack(const AnimationClip::Track& track) {
    if (!GetGameObject()) return -1;
    Transform* t = nullptr;
    if (Humanoid* h = _humanoid.Get(); h && track.bone != HumanBone::Count) t = h->Bone(track.bone);
    if (!t) t = GetTransform()->Find(track.path);
    if (!t) {
        // "Door/Hinge" is looked for as "Hinge" at this last try.
        const size_t slash = track.path.find_last_of('/');
        t = FindByName(GetTransform(), slash == std::string::npos ? track.path : track.path.substr(slash + 1));
    }
    if (!t) return -1;
    // Tracks of different clips that reach the same transform share one slot, which is what lets
    // states and layers blend on it.
    for (size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].transform.Get() == t) return static_cast<int>(i);
    Slot s;
    s.transform = t;
    s.name = t->GetGameObject()->Name();
    s.bone = track.bone != HumanBone::Count ? track.bone : HumanBones::FromName(s.name);
    // The transform's local pose at this moment becomes the rest pose that each posed Evaluate
    // starts from.
    s.bindRotation = t->LocalRotation();
    s.bindPosition = t->LocalPosition();
    _slots.push_back(std::move(s));
    return static_cast<int>(_slots.size()) - 1;
}

Humanoid* AnimationPlayer::GetHumanoid() const { return _humanoid.Get(); }

// Runs when the humanoid's skeleton is built. The old slots may point at replaced transforms, so
// they are dropped, and the new version tells states that their slot indices no longer hold.
void AnimationPlayer::Rebind() {
    _humanoid = GetComponent<Humanoid>();
    _slots.clear();
    ++_bindVersion;
}

void AnimationPlayer::OnCreate() {
    _humanoid = GetComponent<Humanoid>();
    if (Humanoid* h = _humanoid.Get()) h->OnSkeletonBuilt.Add(this, &AnimationPlayer::Rebind);
}

void AnimationPlayer::OnEnable() {
    _savedTime = 0.0f;
    _holding = false;
    if (AnimationSystem* s = GetWorld().Get<AnimationSystem>()) s->Add(this);
    if (_playOnEnable.clip) Layer(0).Play(_playOnEnable);
}

void AnimationPlayer::OnDisable() {
    if (AnimationSystem* s = GetWorld().Get<AnimationSystem>()) s->Remove(this);
}

void AnimationPlayer::OnDestroy() { OnDisable(); }

void AnimationPlayer::EnsureBuffers() {
    const size_t n = _slots.size();
    // Comparing sizes is enough to spot new slots or curve names, so a frame without new bindings
    // does no work here.
    if (_poseRotation.size() == n && _acc.curve.size() == _floatNames.size()) return;
    _acc.Resize(n, _floatNames.size());
    _poseRotation.resize(n);
    _posePosition.resize(n);
    _rotationTouched.resize(n);
    _positionTouched.resize(n);
    _floats.resize(_floatNames.size());
    for (auto& l : _layers) l->_maskVersion = -1;
}

void AnimationPlayer::UpdateMask(AnimationLayer& layer) {
    // Packs the bind version above the slot count: 40 slots at version 3 give 12288 + 40 = 12328.
    // A change in either one rebuilds the mask; the two stay apart while there are fewer than 4096
    // slots.
    if (layer._maskVersion == static_cast<int>(_slots.size()) + (_bindVersion << 12)) return;
    layer._maskVersion = static_cast<int>(_slots.size()) + (_bindVersion << 12);
    layer._slotMask.resize(_slots.size());
    const BodyMask* m = layer._mask.get();
    for (size_t i = 0; i < _slots.size(); ++i)
        layer._slotMask[i] = !m || m->Includes(_slots[i].name, _slots[i].bone) ? 1.0f : 0.0f;
    layer._rootMask = !m || m->Includes(BodyRegion::Root) ? 1.0f : 0.0f;
}

// Runs one step of the animation. With `pose` false, time, fades, events and end callbacks go on
// as usual, but no transform is written and no IK runs.
void AnimationPlayer::Evaluate(float deltaTime, bool pose) {
    if (!GetGameObject()) return;
    _ctx.Clear();
    // Saved time is added once and then cleared: 0.02 now, 0.04 saved and speed 2 make a step of
    // 0.12.
    const float step = ((std::isfinite(deltaTime) ? deltaTime : 0.0f) + _savedTime) * _speed;
    _savedTime = 0.0f;
    _holding = !pose;

    // Fades and time.
    bool anyPlaying = false;
    for (auto& layerPtr : _layers) {
        AnimationLayer& layer = *layerPtr;
        layer.UpdateWeight(step);
        for (size_t i = 0; i < layer._states.size(); ++i) {
            AnimationState& s = *layer._states[i];
            if (!s._playing) continue;
            s.UpdateFade(step);
            // A state that has faded out stops here. The current state is spared, even at weight
            // 0.
            if (s._weight <= 0.0f && s._targetWeight <= 0.0f && &s != layer._current) {
                s.Stop();
                continue;
            }
            const float dt = step * s.Speed();
            s.AdvanceTime(dt, _ctx);
            anyPlaying = true;
            // Only the current state reports its end, so one fading out stays silent. _endFired
            // holds it to one report until Play restarts the state.
            if (&s == layer._current && s._onEnd && !s._endFired) {
                const float end = s.EndNormalizedTime();
                const float n = s.NormalizedTime();
                // Forwards, the end is reached from below; backwards, from above, as when time
                // falls to an end of 0.2. An end of 1 or more is ignored backwards, since any time
                // within the clip would already count as past it.
                if ((dt >= 0.0f && n >= end) || (dt < 0.0f && n <= end && std::isfinite(end) && end < 1.0f)) {
                    s._endFired = true;
                    // Queued as a handle, since an event handler may get rid of the state before
                    // its turn comes.
                    _ctx.ends.push_back(s.GetHandle());
                }
            }
        }
    }

    if (!pose) {
        // States bind their tracks as they start playing, seen or not: size the buffers now, so
        // the frame that shows the model again does not allocate.
        EnsureBuffers();
        for (auto& layerPtr : _layers) UpdateMask(*layerPtr);
        // Clears the last posed frame's motion so that it cannot be applied again.
        _deltaPosition = glm::vec3(0);
        _deltaRotation = glm::quat(1, 0, 0, 0);
        Dispatch();
        return;
    }

    // Pose: each layer over the ones below, by its weight, its mask and how much of its
    // states is playing (a layer whose states weigh 0.4 in all covers 40 %).
    EnsureBuffers();
    const size_t n = _slots.size();
    // Starting from the bind pose keeps the last frame's result out of partly weighted blends. The
    // touched flags leave alone any transform that no playing track drives.
    for (size_t i = 0; i < n; ++i) {
        _poseRotation[i] = _slots[i].bindRotation;
        _posePosition[i] = _slots[i].bindPosition;
        _rotationTouched[i] = _positionTouched[i] = 0;
    }
    glm::vec3 rootPos(0);
    glm::quat rootRot(1, 0, 0, 0);
    std::fill(_floats.begin(), _floats.end(), 0.0f);
    if (anyPlaying) {
        for (auto& layerPtr : _layers) {
            AnimationLayer& layer = *layerPtr;
            if (layer._weight <= 0.0f) continue;
            UpdateMask(layer);
            // The accumulator is shared by the layers, so each one must start with it empty.
            _acc.Clear();
            bool any = false;
            for (AnimationState* s : layer._states)
                if (s->_playing && s->_weight > 0.0f) {
                    s->Accumulate(_acc, s->_weight);
                    any = true;
                }
            if (!any) continue;
            for (size_t i = 0; i < n; ++i) {
                const float mask = layer._slotMask[i] * layer._weight;
                if (mask <= 0.0f) continue;
                if (const float e = _acc.rotationWeight[i]; e > 0.0f) {
                    _poseRotation[i] =
                        Over(_poseRotation[i], PoseAccumulator::ToQuat(_acc.rotation[i]), mask * std::min(1.0f, e));
                    _rotationTouched[i] = 1;
                }
                // Dividing by the summed weight gives the states' average, and the sum, capped at
                // 1, says how far to move towards it. A weighted sum of 0.8 at weight 0.4 averages
                // 2; over 0 at full layer weight the result is 0.8.
                if (const float e = _acc.positionWeight[i]; e > 0.0f) {
                    _posePosition[i] = glm::mix(_posePosition[i], _acc.position[i] / e, mask * std::min(1.0f, e));
                    _positionTouched[i] = 1;
                }
            }
            // Curves follow the layer's weight only; the body mask does not touch them.
            for (size_t f = 0; f < _floats.size(); ++f)
                if (const float e = _acc.curveWeight[f]; e > 0.0f)
                    _floats[f] = Math::LerpUnclamped(_floats[f], _acc.curve[f] / e, layer._weight * std::min(1.0f, e));
            if (const float e = _acc.rootWeight; e > 0.0f && layer._rootMask > 0.0f) {
                const float f = layer._weight * std::min(1.0f, e);
                rootPos = glm::mix(rootPos, _acc.rootPosition / e, f);
                rootRot = Over(rootRot, PoseAccumulator::ToQuat(_acc.rootRotation), f);
            }
        }
        for (size_t i = 0; i < n; ++i) {
            Transform* t = _slots[i].transform.Get();
            if (!t) continue;
            if (_rotationTouched[i]) t->SetLocalRotation(_poseRotation[i]);
            if (_positionTouched[i]) t->SetLocalPosition(_posePosition[i]);
        }
    }

    // Root motion, in world space.
    Transform* self = GetTransform();
    const glm::quat r = self->Rotation();
    _deltaPosition = self->TransformVector(rootPos);
    // Restates the local turn in world axes, so that multiplying it onto the left of `r` gives r *
    // rootRot, the same turn made locally.
    _deltaRotation = glm::normalize(r * rootRot * glm::inverse(r));
    // A listener takes over root motion entirely: the player then does not move the model,
    // whatever _applyRootMotion says.
    if (!OnRootMotion.Empty()) OnRootMotion.Invoke(_deltaPosition, _deltaRotation);
    else if (_applyRootMotion && anyPlaying)
        self->SetPositionAndRotation(self->Position() + _deltaPosition, glm::normalize(_deltaRotation * r));

    // IK passes.
    ResetGoals();
    // Each pass is solved before the next one is announced, so a later layer's handler sees limbs
    // already moved by the earlier ones. Goals are reset every posed frame and have to be set
    // again in OnIKPass.
    for (auto& layerPtr : _layers)
        if (layerPtr->_ikPass) {
            OnIKPass.Invoke(layerPtr->_index);
            SolveGoals();
        }

    Dispatch();
}

void AnimationPlayer::ResetGoals() {
    for (Goal& g : _goals) g = Goal{};
}

void AnimationPlayer::SetIKPosition(IKGoal goal, const glm::vec3& position) {
    if (goal >= IKGoal::Count || !Math::IsFinite(position)) return;
    Goal& g = _goals[static_cast<size_t>(goal)];
    // The first of the two setters fills in the other half from the end bone's present pose, so a
    // goal given only a position keeps a sensible rotation, and the reverse.
    if (!g.set) g.rotation = GetIKRotation(goal);
    g.position = position;
    g.set = true;
}

void AnimationPlayer::SetIKRotation(IKGoal goal, const glm::quat& rotation) {
    if (goal >= IKGoal::Count || !Math::IsFinite(rotation)) return;
    Goal& g = _goals[static_cast<size_t>(goal)];
    if (!g.set) g.position = GetIKPosition(goal);
    g.rotation = glm::normalize(rotation);
    g.set = true;
}

// A weight has no effect alone; SolveGoals also needs a position or rotation to have been set. A
// weight that is not finite counts as 0.
void AnimationPlayer::SetIKPositionWeight(IKGoal goal, float weight) {
    if (goal < IKGoal::Count)
        _goals[static_cast<size_t>(goal)].positionWeight =
            std::clamp(std::isfinite(weight) ? weight : 0.0f, 0.0f, 1.0f);
}

void AnimationPlayer::SetIKRotationWeight(IKGoal goal, float weight) {
    if (goal < IKGoal::Count)
        _goals[static_cast<size_t>(goal)].rotationWeight =
            std::clamp(std::isfinite(weight) ? weight : 0.0f, 0.0f, 1.0f);
}

glm::vec3 AnimationPlayer::GetIKPosition(IKGoal goal) const {
    if (goal >= IKGoal::Count) return glm::vec3(0);
    const Goal& g = _goals[static_cast<size_t>(goal)];
    // A goal already set is returned as given; otherwise the answer is where the end bone is now,
    // or the origin if there is no such bone.
    if (g.set) return g.position;
    const Humanoid* h = _humanoid.Get();
    const Transform* end = h ? h->Bone(GoalBones[static_cast<size_t>(goal)].end) : nullptr;
    return end ? end->Position() : glm::vec3(0);
}

glm::quat AnimationPlayer::GetIKRotation(IKGoal goal) const {
    if (goal >= IKGoal::Count) return glm::quat(1, 0, 0, 0);
    const Goal& g = _goals[static_cast<size_t>(goal)];
    if (g.set) return g.rotation;
    const Humanoid* h = _humanoid.Get();
    const Transform* end = h ? h->Bone(GoalBones[static_cast<size_t>(goal)].end) : nullptr;
    return end ? end->Rotation() : glm::quat(1, 0, 0, 0);
}

void AnimationPlayer::SolveGoals() {
    Humanoid* h = _humanoid.Get();
    if (!h) return;
    for (size_t i = 0; i < _goals.size(); ++i) {
        Goal& g = _goals[i];
        if (g.positionWeight <= 0.0f && g.rotationWeight <= 0.0f) continue;
        Transform* a = h->Bone(GoalBones[i].upper);
        Transform* b = h->Bone(GoalBones[i].lower);
        Transform* c = h->Bone(GoalBones[i].end);
        if (!a || !b || !c) continue;
        // Solving turns the upper bones and carries the hand or foot along. Its world rotation is
        // saved and put back, so the rotation weight below blends from the animated rotation.
        const glm::quat endRotation = c->Rotation();
        if (g.positionWeight > 0.0f && g.set) {
            // Legs, the first two goals, fall back to bending forwards and arms to bending
            // backwards.
            const glm::vec3 fallback = i < 2 ? GetTransform()->Forward() : -GetTransform()->Forward();
            const glm::vec3 bend = IK::CurrentBend(a->Position(), b->Position(), c->Position(), fallback);
            IK::SolveTwoBone(*a, *b, *c, g.position, bend, g.positionWeight);
            c->SetRotation(endRotation);
        }
        if (g.rotationWeight > 0.0f && g.set) c->SetRotation(glm::slerp(c->Rotation(), g.rotation, g.rotationWeight));
        // A weight lasts for one pass, while the target stays set. The next layer's handler must
        // give a weight again to move this limb.
        g.positionWeight = g.rotationWeight = 0.0f;
    }
}

void AnimationPlayer::Dispatch() {
    if (_ctx.events.empty() && _ctx.ends.empty()) return;
    _dispatching = true;
    for (size_t i = 0; i < _ctx.events.size(); ++i) {
        // Taken by value and by index, so nothing here refers into the queue while handlers run.
        const AdvanceContext::PendingEvent pe = _ctx.events[i];
        auto* s = dynamic_cast<ClipState*>(Object::Resolve(pe.state));
        if (!s) continue;
        // `e` refers into the clip, so this shared pointer keeps it alive even if a handler lets
        // go of the clip.
        const std::shared_ptr<AnimationClip> clip = s->Clip();
        const ClipEvent& e = clip->Events()[static_cast<size_t>(pe.index)];
        // The state's own handlers come first, then OnEvent, then the message to the game object.
        s->Dispatch(e, pe.weight);
        OnEvent.Invoke(AnimationEvent{e, *s, pe.weight});
        if (_sendEvents && GetGameObject()) {
            if (std::holds_alternative<std::monostate>(e.argument)) GetGameObject()->SendMessage(e.name);
            else {
                const Value args[1] = {e.argument};
                GetGameObject()->SendMessage(e.name, args);
            }
        }
    }
    for (size_t i = 0; i < _ctx.ends.size(); ++i) {
        auto* s = dynamic_cast<AnimationState*>(Object::Resolve(_ctx.ends[i]));
        // End callbacks run after all the events, and one of those handlers may have removed the
        // state or its callback.
        if (!s || !s->_onEnd) continue;
        // A copy runs, so the callback may replace or clear itself.
        const AnimationState::EndCallback callback = s->_onEnd;
        callback();
    }
    // The flag must be down first, or DestroyState would only queue these states again.
    _dispatching = false;
    std::vector<AnimationState*> pending;
    pending.swap(_pendingDestroy);
    for (AnimationState* s : pending) DestroyState(s);
}

}  // namespace Engine
