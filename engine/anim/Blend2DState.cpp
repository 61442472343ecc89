/*
 * Weights clips placed on a plane by how far the parameter has moved from each clip towards the
 * others. Adding a clip, changing the mode or setting the parameter recomputes the weights through
 * UpdateWeights. _positions runs parallel to the children by index.
 */
#include "engine/anim/Blend2DState.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// How much the angle counts against the distance in directional bands.
constexpr float AngleWeight = 2.0f;

// The angle from a to b in radians, between -pi and pi, from the cross and dot products. A vector
// of almost no length has no direction and gives 0.
float SignedAngle(const glm::vec2& a, const glm::vec2& b) {
    if (glm::dot(a, a) < 1e-12f || glm::dot(b, b) < 1e-12f) return 0.0f;
    return std::atan2(a.x * b.y - a.y * b.x, glm::dot(a, b));
}

}  // namespace

ClipState& Blend2DState::AddClip(std::shared_ptr<AnimationClip> clip, const glm::vec2& position, bool synchronized) {
    _positions.push_back(position);
    ClipState& c = AddChild(std::move(clip), synchronized);
    UpdateWeights();
    return c;
}

void Blend2DState::SetMode(Blend2DMode mode) {
    _mode = mode;
    UpdateWeights();
}

void Blend2DState::SetParameter(const glm::vec2& value) {
    // A NaN would spread into the weights, so a bad value leaves the previous blend standing.
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) return;
    _parameter = value;
    UpdateWeights();
}

void Blend2DState::UpdateWeights() {
    const int n = ChildCount();
    if (n == 0) return;
    if (n == 1) {
        SetChildWeightRaw(0, 1.0f);
        return;
    }
    const glm::vec2 p = _parameter;
    float total = 0.0f;
    // Small fixed buffer: blends hold a handful of clips.
    float weights[64];
    // Clips past the 64th get no band weight; they can still be picked as the nearest below.
    const int count = std::min(n, 64);
    for (int i = 0; i < count; ++i) {
        const glm::vec2 pi = _positions[static_cast<size_t>(i)];
        float w = 1.0f;
        for (int j = 0; j < count && w > 0.0f; ++j) {
            if (j == i) continue;
            const glm::vec2 pj = _positions[static_cast<size_t>(j)];
            glm::vec2 vij, vip;
            if (_mode == Blend2DMode::Cartesian) {
                vij = pj - pi;
                vip = p - pi;
            } else {
                // Dividing the difference in radius by the mean radius makes it a ratio that can
                // be set beside an angle. For a clip at the centre the angle is multiplied by 0,
                // so distance alone decides.
                const float li = glm::length(pi), lj = glm::length(pj), lp = glm::length(p);
                const float mean = 0.5f * (li + lj);
                if (mean < 1e-6f) continue;
                // A clip at the centre has no direction: measure its angles from the other's.
                const glm::vec2 ref = li > 1e-6f ? pi : pj;
                vij = {(lj - li) / mean, SignedAngle(ref, pj) * AngleWeight * (li > 1e-6f ? 1.0f : 0.0f)};
                vip = {(lp - li) / mean, SignedAngle(ref, p) * AngleWeight * (li > 1e-6f ? 1.0f : 0.0f)};
            }
            const float len2 = glm::dot(vij, vij);
            // Two clips at the same point have no direction between them, so neither lowers the
            // other.
            if (len2 < 1e-12f) continue;
            // The band is 1 at clip i and 0 at clip j, and the lowest one counts. In Cartesian
            // mode, clips at (0,0) and (1,0) with the parameter at (0.25,0) get 0.75 and 0.25.
            w = std::min(w, 1.0f - glm::dot(vip, vij) / len2);
        }
        weights[i] = std::max(0.0f, w);
        total += weights[i];
    }
    // Scales the weights to a sum of 1. The test on count comes first because weights holds
    // nothing for later clips.
    for (int i = 0; i < n; ++i) SetChildWeightRaw(i, i < count && total > 0.0f ? weights[i] / total : 0.0f);
    if (total <= 0.0f) {
        // Outside every band (far beyond the clips): the nearest clip plays.
        int nearest = 0;
        for (int i = 1; i < n; ++i)
            if (glm::distance(p, _positions[static_cast<size_t>(i)]) <
                glm::distance(p, _positions[static_cast<size_t>(nearest)]))
                nearest = i;
        SetChildWeightRaw(nearest, 1.0f);
    }
}

}  // namespace Engine
