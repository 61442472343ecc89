/*
 * Appends a clip through the base mixer, then sets its starting weight itself.
 */
#include "engine/anim/ManualBlendState.h"

namespace Engine {

ClipState& ManualBlendState::AddClip(std::shared_ptr<AnimationClip> clip, float weight, bool synchronized) {
    ClipState& c = AddChild(std::move(clip), synchronized);
    c.SetWeight(weight);
    return c;
}

}  // namespace Engine
