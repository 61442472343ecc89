#include "game/camera/CameraOcclusion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

using namespace Engine;

namespace {

bool BigEnoughToBlock(const RaycastHit& hit, float minSize) {
    if (!hit.rigidbody) return true;  // level geometry
    if (!hit.collider) return false;
    const glm::vec3 size = hit.collider->GetBounds().size();
    return std::max({size.x, size.y, size.z}) >= minSize;
}

}  // namespace

float CameraOcclusion::NearestBlock(World& world, const glm::vec3& from, const glm::vec3& direction, float length) {
    Physics physics(world);
    const int count =
        physics.SphereCastNonAlloc(from, radius, direction, _hits, length, layers, QueryTriggerInteraction::Ignore);
    float nearest = -1.0f;
    for (int i = 0; i < count; ++i) {
        const RaycastHit& hit = _hits[static_cast<size_t>(i)];
        // A sweep that starts touching something (the head against a wall) reports it at zero,
        // or not at all, whichever way the camera lies; the thin ray below decides those.
        if (hit.distance <= 1e-3f || !BigEnoughToBlock(hit, minBlockerSize)) continue;
        if (nearest < 0.0f || hit.distance < nearest) nearest = hit.distance;
    }
    RaycastHit ray;
    if (physics.Raycast(from, direction, ray, length, layers, QueryTriggerInteraction::Ignore) &&
        BigEnoughToBlock(ray, minBlockerSize)) {
        const float atRay = std::max(0.0f, ray.distance - radius);
        if (nearest < 0.0f || atRay < nearest) nearest = atRay;
    }
    return nearest;
}

glm::vec3 CameraOcclusion::Resolve(World& world, const glm::vec3& lookTarget, const glm::vec3& wanted,
                                   float deltaTime) {
    const glm::vec3 offset = wanted - lookTarget;
    const float length = glm::length(offset);
    if (!(length > 1e-4f) || !std::isfinite(length)) {
        _distance = std::isfinite(length) ? length : -1.0f;
        _blocked = false;
        return wanted;
    }
    const glm::vec3 direction = offset / length;
    const float floor = std::min(length, std::max(0.0f, minDistance));
    float allowed = length;
    _blocked = false;
    if (layers.value != 0) {
        const float block = NearestBlock(world, lookTarget, direction, length);
        if (block >= 0.0f && block - margin < length) {
            allowed = std::max(block - margin, floor);
            _blocked = true;
        }
    }
    if (_distance < 0.0f || allowed <= _distance || easeOutTime <= 0.0f) {
        // In at once: a frame looking through the wall is the fault this is here to stop.
        _distance = allowed;
    } else {
        // Out again smoothly; most of the way in easeOutTime (e^-3 is left of the gap).
        const float step = 1.0f - std::exp(-std::max(deltaTime, 0.0f) * 3.0f / easeOutTime);
        _distance += (allowed - _distance) * step;
        if (allowed - _distance < 1e-3f) _distance = allowed;
    }
    // Clear and fully out: the wanted point itself, not a rebuilt one a rounding away from it.
    if (_distance >= length) return wanted;
    return lookTarget + direction * _distance;
}
