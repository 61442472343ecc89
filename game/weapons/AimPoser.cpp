/*
 * Picks an aim pose by testing a direction against each pose's yaw and pitch limits. GetPoseIndex
 * only reads; the caller passes its result to SetPoseActive, which widens that pose for the next
 * lookup. The widening holds the active pose against later ones only, since an earlier pose that
 * accepts still wins.
 */
#include "game/weapons/AimPoser.h"

#include <cmath>

#include <glm/gtx/vector_angle.hpp>

#include "engine/anim/AnimationClip.h"

SANDBOX_DESCRIBE(AimPoser::Pose) {
    t.Field("name", &Pose::name)
        .Field("Clip", &Pose::clip)
        .Field("direction", &Pose::direction)
        .Field("yaw", &Pose::yaw)
        .Field("pitch", &Pose::pitch);
}

SANDBOX_DESCRIBE(AimPoser) { t.Field("angleBuffer", &AimPoser::_angleBuffer).Field("poses", &AimPoser::_poses); }

void AimPoser::OnCreate() {
    if (_poses.empty())
        Engine::Log::Warning("AimPoser on '{}' has no poses: the weapon is held without an aim pose",
                             GetGameObject()->Name());
}

namespace {

// Angle in degrees between two vectors; 0 when either is (almost) zero.
float AngleDegrees(const glm::vec3& a, const glm::vec3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-5f || lb < 1e-5f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos gives NaN; every limit test would then
    // compare false and let the pose through.
    const float c = glm::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

}  // namespace

bool AimPoser::Pose::IsInDirection(const glm::vec3& d) const {
    if (glm::dot(direction, direction) < 1e-10f) return false;
    // A zero limit switches the pose off, even while it is active and widened.
    if (yaw <= 0.0f || pitch <= 0.0f) return false;
    if (yaw < 180.0f) {
        // Yaw compares the flattened vectors. A direction straight up flattens to zero, gets angle
        // 0 and passes whatever the yaw.
        const glm::vec3 dirH(direction.x, 0, direction.z), dH(d.x, 0, d.z);
        if (AngleDegrees(dH, dirH) > yaw + angleBuffer) return false;
    }
    if (pitch < 180.0f) {
        const glm::vec3 up(0, 1, 0);
        // Elevation is compared as the angle from up. A pose along (0, 1, 1) sits at 45 degrees,
        // so pitch 30 accepts 15 to 75, or 10 to 80 with a buffer of 5.
        if (std::fabs(AngleDegrees(d, up) - AngleDegrees(direction, up)) > pitch + angleBuffer) return false;
    }
    return true;
}

int AimPoser::GetPoseIndex(const glm::vec3& localDirection) const {
    if (_poses.empty()) return -1;
    const int last = static_cast<int>(_poses.size()) - 1;
    for (int i = 0; i < last; ++i)
        if (_poses[static_cast<size_t>(i)].IsInDirection(localDirection)) return i;
    return last;
}

void AimPoser::SetPoseActive(int index) {
    // Every other pose loses its widening here; an index of -1 clears them all.
    for (size_t i = 0; i < _poses.size(); ++i)
        _poses[i].angleBuffer = static_cast<int>(i) == index ? _angleBuffer : 0.0f;
}

std::vector<std::shared_ptr<Engine::AnimationClip>> AimPoser::Clips() const {
    std::vector<std::shared_ptr<Engine::AnimationClip>> clips;
    clips.reserve(_poses.size());
    for (const Pose& p : _poses) clips.push_back(p.clip);
    return clips;
}
