#pragma once
// A state made of clip states blended by weights. Synchronised children share one normalised
// time (a walk and a run keep their feet in step while the blend moves between them); the
// others run on their own clocks. The blend's length is the weighted mean of its synchronised
// children's lengths, so its cycle slows and speeds smoothly with the mix.
#include <memory>
#include <vector>

#include "engine/anim/AnimationState.h"
#include "engine/anim/ClipState.h"

namespace Engine {

class MixerState : public AnimationState {
public:
    int ChildCount() const { return static_cast<int>(_children.size()); }
    ClipState& Child(int index) const { return *_children[static_cast<size_t>(index)]; }
    float ChildWeight(int index) const { return _children[static_cast<size_t>(index)]->Weight(); }
    bool IsSynchronized(int index) const { return _sync[static_cast<size_t>(index)]; }
    void SetSynchronized(int index, bool synchronized);

    float Length() const override;
    bool IsLooping() const override;
    MixerState* AsMixer() override { return this; }

protected:
    explicit MixerState(AnimationPlayer* player) : AnimationState(player) {}
    ClipState& AddChild(std::shared_ptr<AnimationClip> clip, bool synchronized);
    void SetChildWeightRaw(int index, float weight);
    // Blends set their children's weights from their parameters here, every step.
    virtual void UpdateWeights() {}

    void AdvanceTime(float dt, AdvanceContext& ctx) override;
    void Accumulate(PoseAccumulator& acc, float weight) override;
    void OnRestart() override;
    void OnStopped() override;
    void OnTimeSet() override;

private:
    friend class AnimationPlayer;
    std::vector<std::unique_ptr<ClipState>> _children;
    std::vector<bool> _sync;
    float _normalized = 0.0f;
};

}  // namespace Engine
