/*
 * Extracts six frustum planes from a view-projection matrix and tests spheres and distances
 * against them; without usable planes every sphere passes and distances are zero.
 */
#include "engine/core/ViewVolume.h"

#include <cmath>

namespace Engine {

void ViewVolume::Set(const glm::mat4& viewProjection, const glm::vec3& eye) {
    // Rows of the matrix, combined the usual way (clip -w <= x, y, z <= w).
    const glm::mat4 m = glm::transpose(viewProjection);
    _planes = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    _valid = true;
    for (glm::vec4& p : _planes) {
        // Unit normals make the plane equation a true distance, which SeesSphere compares with the
        // radius. The negated test also rejects NaN.
        const float length = glm::length(glm::vec3(p));
        if (!(length > 0.0f) || !std::isfinite(length)) {
            _valid = false;
            return;
        }
        p /= length;
    }
    _eye = eye;
}

bool ViewVolume::SeesSphere(const glm::vec3& centre, float radius) const {
    if (!_valid) return true;
    for (const glm::vec4& p : _planes)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

float ViewVolume::DistanceSquaredTo(const glm::vec3& point) const {
    if (!_valid) return 0.0f;
    const glm::vec3 d = point - _eye;
    return glm::dot(d, d);
}

}  // namespace Engine
