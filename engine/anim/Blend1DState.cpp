/*
 * Shares the weight between clips placed along one parameter. Adding a clip, moving a threshold or
 * setting the parameter ends in UpdateWeights, which works out the weights afresh, so thresholds
 * may come in any order. _thresholds runs parallel to the children by index.
 */
#include "engine/anim/Blend1DState.h"

#include <cmath>

namespace Engine {

ClipState& Blend1DState::AddClip(std::shared_ptr<AnimationClip> clip, float threshold, bool synchronized) {
    // The threshold goes in before the child, so UpdateWeights has one to read for each child.
    _thresholds.push_back(std::isfinite(threshold) ? threshold : 0.0f);
    ClipState& c = AddChild(std::move(clip), synchronized);
    UpdateWeights();
    return c;
}

void Blend1DState::SetThreshold(int index, float threshold) {
    if (index < 0 || index >= ChildCount() || !std::isfinite(threshold)) return;
    _thresholds[static_cast<size_t>(index)] = threshold;
    UpdateWeights();
}

void Blend1DState::SetParameter(float value) {
    if (!std::isfinite(value)) return;
    _parameter = value;
    UpdateWeights();
}

void Blend1DState::UpdateWeights() {
    const int n = ChildCount();
    if (n == 0) return;
    // The nearest threshold at or below the parameter and the nearest above it.
    int below = -1, above = -1;
    for (int i = 0; i < n; ++i) {
        const float t = _thresholds[static_cast<size_t>(i)];
        // Both comparisons are strict, so among equal thresholds the first child wins and the
        // others stay at 0.
        if (t <= _parameter && (below < 0 || t > _thresholds[static_cast<size_t>(below)])) below = i;
        if (t > _parameter && (above < 0 || t < _thresholds[static_cast<size_t>(above)])) above = i;
    }
    for (int i = 0; i < n; ++i) SetChildWeightRaw(i, 0.0f);
    if (below < 0) SetChildWeightRaw(above, 1.0f);
    else if (above < 0) SetChildWeightRaw(below, 1.0f);
    else {
        const float t0 = _thresholds[static_cast<size_t>(below)], t1 = _thresholds[static_cast<size_t>(above)];
        // t0 <= parameter < t1, so the divisor is above zero. Thresholds 0.3 and 1 with parameter
        // 0.65 give a = 0.5.
        const float a = (_parameter - t0) / (t1 - t0);
        SetChildWeightRaw(below, 1.0f - a);
        SetChildWeightRaw(above, a);
    }
}

}  // namespace Engine
