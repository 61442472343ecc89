#pragma once
// Conversions between our math types and the physics engine's. The world convention (Y up,
// +Z forward) needs no change of axes: both libraries apply the same formulas to the numbers.
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine::detail {

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const glm::vec3& p, const glm::quat& r) { return btTransform(ToBt(r), ToBt(p)); }

inline bool IsFinite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
inline bool IsFinite(const btTransform& t) {
    const btMatrix3x3& m = t.getBasis();
    return IsFinite(t.getOrigin()) && IsFinite(m[0]) && IsFinite(m[1]) && IsFinite(m[2]);
}

}  // namespace Engine::detail
