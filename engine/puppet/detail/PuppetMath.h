#pragma once
// Rotation helpers of the puppet's muscles.
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine::detail {

// Axis times angle (radians) of the shortest turn `q` describes.
inline glm::vec3 RotationVector(glm::quat q) {
    if (q.w < 0) q = -q;
    const glm::vec3 v(q.x, q.y, q.z);
    const float s = glm::length(v);
    if (s < 1e-7f) return v * 2.0f;
    const float angle = 2.0f * std::atan2(s, q.w);
    return v * (angle / s);
}

// `q` turned on by the spin `w` (rad/s, world axes) for `t` seconds.
inline glm::quat Advance(const glm::quat& q, const glm::vec3& w, float t) {
    const glm::vec3 r = w * t;
    const float angle = glm::length(r);
    if (angle < 1e-7f) return q;
    return glm::normalize(glm::angleAxis(angle, r / angle) * q);
}

inline glm::vec3 ClampLength(const glm::vec3& v, float maxLength) {
    const float l2 = glm::dot(v, v);
    return l2 > maxLength * maxLength ? v * (maxLength / std::sqrt(l2)) : v;
}

}  // namespace Engine::detail
