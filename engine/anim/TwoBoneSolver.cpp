/*
 * Bends a chain of two bones by the law of cosines. TwoBoneMid finds where the middle joint
 * belongs; SolveTwoBone swings the upper bone to put it there, then the lower bone to bring the
 * end to the goal. Everything is in the space of the positions passed in, and bone lengths are
 * measured from the current pose.
 */
#include "engine/anim/TwoBoneSolver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"

namespace Engine::IK {
namespace {

glm::vec3 AnyPerpendicular(const glm::vec3& d) {
    // Expects a unit vector. Near vertical, the cross product with y would shrink towards zero, so
    // x takes over.
    const glm::vec3 c = std::abs(d.y) < 0.9f ? glm::cross(d, glm::vec3(0, 1, 0)) : glm::cross(d, glm::vec3(1, 0, 0));
    return glm::normalize(c);
}

}  // namespace

glm::vec3 TwoBoneMid(const glm::vec3& root, const glm::vec3& target, float a, float b, const glm::vec3& bendHint) {
    glm::vec3 d = target - root;
    float len = glm::length(d);
    // With the target on the root there is no direction to divide out, so the middle joint goes
    // along the hint, or down without one.
    if (len < 1e-7f || a <= 0.0f || b <= 0.0f) {
        const float h = glm::length(bendHint);
        return root + (h > 1e-6f ? bendHint / h : glm::vec3(0, -1, 0)) * a;
    }
    d /= len;
    glm::vec3 perp = bendHint - d * glm::dot(bendHint, d);
    const float perpLen = glm::length(perp);
    perp = perpLen > 1e-6f ? perp / perpLen : AnyPerpendicular(d);
    // Clamp into the reachable band; past the ends the chain lies straight or folded.
    len = std::clamp(len, std::abs(a - b) + 1e-6f, a + b);
    // With both bones 0.5 long and the target 0.6 away, the cosine is 0.6 and the sine 0.8, so the
    // joint sits 0.3 along the line and 0.4 to the side.
    const float cosA = std::clamp((a * a + len * len - b * b) / (2.0f * a * len), -1.0f, 1.0f);
    const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
    return root + d * (a * cosA) + perp * (a * sinA);
}

glm::vec3 CurrentBend(const glm::vec3& root, const glm::vec3& mid, const glm::vec3& end, const glm::vec3& fallback) {
    const glm::vec3 axis = end - root;
    const float l2 = glm::dot(axis, axis);
    if (l2 < 1e-12f) return fallback;
    const glm::vec3 off = (mid - root) - axis * (glm::dot(mid - root, axis) / l2);
    return glm::dot(off, off) > 1e-10f ? glm::normalize(off) : fallback;
}

void SolveTwoBone(Transform& upper, Transform& lower, Transform& end, const glm::vec3& target,
                  const glm::vec3& bendHint, float weight) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    if (weight <= 0.0f) return;
    const glm::vec3 p1 = upper.Position(), p2 = lower.Position(), p3 = end.Position();
    const float a = glm::length(p2 - p1), b = glm::length(p3 - p2);
    // The weight moves the goal, not the rotations, so the end follows a straight line as the
    // weight grows.
    const glm::vec3 goal = glm::mix(p3, target, weight);
    const glm::vec3 mid = TwoBoneMid(p1, goal, a, b, bendHint);

    const glm::quat swing1 = Math::FromToRotation(p2 - p1, mid - p1);
    upper.SetRotation(glm::normalize(swing1 * upper.Rotation()));
    // Turning the upper bone has carried the other two along, so their positions must be read
    // again.
    const glm::vec3 midNow = lower.Position();
    const glm::vec3 endNow = end.Position();
    const glm::quat swing2 = Math::FromToRotation(endNow - midNow, goal - midNow);
    lower.SetRotation(glm::normalize(swing2 * lower.Rotation()));
}

}  // namespace Engine::IK
