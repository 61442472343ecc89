#pragma once
// The layered animation player of a model. Each frame (in the Animation phase) it fades and
// advances its states, blends the layers (each over the ones below by its weight and mask)
// onto the model's transforms, reports the root motion, runs the IK pass of every layer that
// asks for one, then hands out the events the clips crossed and the ends they reached.
//
// Events go to the handlers on the clip's state, to OnEvent, and (unless switched off) to
// the methods of that name on this object's components. Root motion goes to OnRootMotion;
// with nobody listening and root motion applied, it moves this object.
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvent.h"
#include "engine/anim/AnimationLayer.h"
#include "engine/anim/ClipTransition.h"
#include "engine/anim/detail/PoseAccumulator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {

class Blend1DState;
class Blend2DState;
class ClipState;
class Humanoid;
class ManualBlendState;
class Transform;

enum class IKGoal : uint8_t { LeftFoot, RightFoot, LeftHand, RightHand, Count };

class AnimationPlayer : public Behaviour {
    SANDBOX_REFLECT(AnimationPlayer);

public:
    static constexpr int MaxLayers = 8;

    AnimationPlayer();
    ~AnimationPlayer() override;

    // Layers are made on first use (up to MaxLayers; a higher index gives the top layer).
    AnimationLayer& Layer(int index);
    int LayerCount() const { return static_cast<int>(_layers.size()); }

    // Layer 0 shortcuts.
    ClipState& Play(const std::shared_ptr<AnimationClip>& clip, float fadeDuration = 0.0f,
                    FadeMode mode = FadeMode::FixedSpeed);
    ClipState& Play(const ClipTransition& transition);
    AnimationState& Play(AnimationState& state, float fadeDuration = 0.0f, FadeMode mode = FadeMode::FixedSpeed);
    void Stop();

    // States made by code, owned by the player until DestroyState; play them on any layer.
    ClipState& CreateClipState(std::shared_ptr<AnimationClip> clip);
    Blend1DState& CreateBlend1D();
    Blend1DState& CreateBlend(const Blend1DTransition& transition);
    Blend2DState& CreateBlend2D(Blend2DMode mode = Blend2DMode::Cartesian);
    Blend2DState& CreateBlend(const Blend2DTransition& transition);
    ManualBlendState& CreateManualBlend();
    // Destroying during an event or end callback is deferred to the end of the evaluation.
    void DestroyState(AnimationState* state);

    float Speed() const { return _speed; }
    void SetSpeed(float speed);

    // Animated floats (clip curves such as "LeftFootIK"), blended like the pose.
    int FloatId(std::string_view name);
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const;

    // Root motion of the last evaluation, in world space.
    Event<glm::vec3, glm::quat> OnRootMotion;
    const glm::vec3& DeltaPosition() const { return _deltaPosition; }
    const glm::quat& DeltaRotation() const { return _deltaRotation; }
    bool ApplyRootMotion() const { return _applyRootMotion; }
    void SetApplyRootMotion(bool on) { _applyRootMotion = on; }

    // IK pass: raised with the layer index; goals set during it are solved right after it
    // (humanoid limbs by two-bone IK). Goals start each frame at the animated pose, weight 0.
    Event<int> OnIKPass;
    void SetIKPosition(IKGoal goal, const glm::vec3& position);
    void SetIKRotation(IKGoal goal, const glm::quat& rotation);
    void SetIKPositionWeight(IKGoal goal, float weight);
    void SetIKRotationWeight(IKGoal goal, float weight);
    glm::vec3 GetIKPosition(IKGoal goal) const;
    glm::quat GetIKRotation(IKGoal goal) const;
    float GetIKPositionWeight(IKGoal goal) const { return _goals[static_cast<size_t>(goal)].positionWeight; }
    float GetIKRotationWeight(IKGoal goal) const { return _goals[static_cast<size_t>(goal)].rotationWeight; }

    Event<const AnimationEvent&> OnEvent;
    bool SendEventsToComponents() const { return _sendEvents; }
    void SetSendEventsToComponents(bool on) { _sendEvents = on; }

    // Animate even when not seen. When off, the animation subsystem keeps the clock, fades and
    // events running but holds the pose while the model is out of the camera's view, and poses a
    // far model every second or fourth frame (a model moved by root motion is always posed).
    bool AlwaysAnimate() const { return _alwaysAnimate; }
    void SetAlwaysAnimate(bool on) { _alwaysAnimate = on; }
    bool MayHoldPose() const { return !_alwaysAnimate && !_applyRootMotion && OnRootMotion.Empty(); }
    // Radius of the sphere, standing on the model's origin, that holds the model in any pose.
    static constexpr float DefaultCullRadius = 1.5f;
    float CullRadius() const {
        return std::isfinite(_cullRadius) && _cullRadius > 0.0f ? _cullRadius : DefaultCullRadius;
    }

    // One evaluation; the animation subsystem calls it every frame with the frame time. With
    // `pose` false only time moves on: the bones, the animated floats and the IK keep the last pose.
    void Evaluate(float deltaTime, bool pose = true);
    // A held model is evaluated every few frames: the frames between save their time for the
    // next evaluation, so its clock, fades and events lose nothing, only arrive a little later.
    void SaveTime(float deltaTime) { _savedTime += std::isfinite(deltaTime) ? deltaTime : 0.0f; }
    // Whether its last frame held the pose (its animator then takes transitions as rarely).
    bool IsHolding() const { return _holding; }
    // Looks up the animated transforms again (after the hierarchy changed).
    void Rebind();
    Humanoid* GetHumanoid() const;

    // Binding, for the states.
    int BindTrack(const AnimationClip::Track& track);
    int BindVersion() const { return _bindVersion; }
    const std::vector<std::string>& FloatNames() const { return _floatNames; }
    float RigScale(const AnimationClip& clip) const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Slot {
        Ref<Transform> transform;
        std::string name;
        HumanBone bone = HumanBone::Count;
        glm::quat bindRotation{1, 0, 0, 0};
        glm::vec3 bindPosition{0};
    };
    struct Goal {
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
        bool set = false;
    };

    AnimationState& Own(std::unique_ptr<AnimationState> state);
    void EnsureBuffers();
    void UpdateMask(AnimationLayer& layer);
    void ResetGoals();
    void SolveGoals();
    void Dispatch();
    static std::shared_ptr<AnimationClip> EmptyClip();

    // Content.
    ClipTransition _playOnEnable;
    bool _applyRootMotion = false;
    float _speed = 1.0f;
    bool _sendEvents = true;
    bool _alwaysAnimate = true;
    float _cullRadius = DefaultCullRadius;
    float _savedTime = 0.0f;
    bool _holding = false;

    std::vector<std::unique_ptr<AnimationLayer>> _layers;
    std::vector<std::unique_ptr<AnimationState>> _states;
    std::vector<AnimationState*> _pendingDestroy;
    bool _dispatching = false;

    Ref<Humanoid> _humanoid;
    std::vector<Slot> _slots;
    int _bindVersion = 0;
    std::vector<std::string> _floatNames;
    std::vector<float> _floats;

    PoseAccumulator _acc;
    AdvanceContext _ctx;
    std::vector<glm::quat> _poseRotation;
    std::vector<glm::vec3> _posePosition;
    std::vector<uint8_t> _rotationTouched, _positionTouched;
    glm::vec3 _deltaPosition{0};
    glm::quat _deltaRotation{1, 0, 0, 0};
    std::array<Goal, static_cast<size_t>(IKGoal::Count)> _goals{};
};

}  // namespace Engine
