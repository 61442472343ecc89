#pragma once
// One clip playing: samples its tracks into the pose, reports the events its time crosses
// (once per loop) and the root motion of each step.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvent.h"
#include "engine/anim/AnimationState.h"

namespace Engine {

class ClipState final : public AnimationState {
public:
    using EventHandler = InplaceFunction<void(const AnimationEvent&), 48>;

    ClipState(AnimationPlayer* player, std::shared_ptr<AnimationClip> clip);

    const std::shared_ptr<AnimationClip>& Clip() const { return _clip; }
    float Length() const override { return _clip->Length(); }
    bool IsLooping() const override { return _clip->IsLooping(); }
    bool HasEvents() const { return _clip->HasEvents(); }

    // Runs `handler` whenever this state crosses an event called `name` with weight above 0.
    void AddEventHandler(std::string name, EventHandler handler);
    void RemoveEventHandlers(std::string_view name);

    // Root motion of the last step, in the model root's frame (already scaled to the rig).
    const glm::vec3& RootDeltaPosition() const { return _rootDeltaPosition; }
    const glm::quat& RootDeltaRotation() const { return _rootDeltaRotation; }
    // Time within the clip (a looping clip wraps).
    float LocalTime() const;

    ClipState* AsClip() override { return this; }

private:
    friend class AnimationPlayer;
    friend class MixerState;

    void AdvanceTime(float dt, AdvanceContext& ctx) override;
    void Accumulate(PoseAccumulator& acc, float weight) override;
    void OnRestart() override { _fresh = true; }
    void OnStopped() override { _fresh = true; }
    void Bind();
    void QueueEvents(float from, float to, AdvanceContext& ctx);
    void RootBetween(float from, float to, glm::vec3& outPosition, glm::quat& outRotation) const;
    void Dispatch(const ClipEvent& e, float weight);

    std::shared_ptr<AnimationClip> _clip;
    std::vector<int> _trackSlots;
    std::vector<int> _floatCurves;  // per player float: the clip's curve, or -1
    float _scale = 1.0f;
    int _bindVersion = -1;
    bool _fresh = true;
    glm::vec3 _rootDeltaPosition{0};
    glm::quat _rootDeltaRotation{1, 0, 0, 0};
    struct Handler {
        std::string name;
        EventHandler call;
    };
    std::vector<Handler> _handlers;
};

}  // namespace Engine
