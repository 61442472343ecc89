#pragma once
// A blend whose child weights are set by code and used as set: they are not normalised, so
// two clips each at 0.3 give 60 % of the mixed pose over what lies beneath (aim poses cross-
// faded by hand rely on this). Children keep their own time unless synchronised.
#include "engine/anim/MixerState.h"

namespace Engine {

class ManualBlendState final : public MixerState {
public:
    explicit ManualBlendState(AnimationPlayer* player) : MixerState(player) {}

    ClipState& AddClip(std::shared_ptr<AnimationClip> clip, float weight = 0.0f, bool synchronized = false);
    void SetChildWeight(int index, float weight) { SetChildWeightRaw(index, weight); }
};

}  // namespace Engine
