#pragma once
// Clips placed along one parameter (idle at 0, walk at 0.3, run at 1): the parameter picks
// the two neighbours and shares the weight between them linearly; past the ends the end
// clip plays alone.
#include "engine/anim/MixerState.h"

namespace Engine {

class Blend1DState final : public MixerState {
public:
    explicit Blend1DState(AnimationPlayer* player) : MixerState(player) {}

    ClipState& AddClip(std::shared_ptr<AnimationClip> clip, float threshold, bool synchronized = true);
    float Threshold(int index) const { return _thresholds[static_cast<size_t>(index)]; }
    void SetThreshold(int index, float threshold);

    float Parameter() const { return _parameter; }
    void SetParameter(float value);

protected:
    void UpdateWeights() override;

private:
    std::vector<float> _thresholds;
    float _parameter = 0.0f;
};

}  // namespace Engine
