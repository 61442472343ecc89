/*
 * Turns a list of bones so that a local axis of the aimed object points at a position, taken from
 * a target transform when one is set. Ready checks the references, and OnSolve then goes through
 * the bones several times, each taking its share of the error still left. The aimed object must
 * hang below the bones for their turns to move it.
 */
#include "engine/ik/AimIK.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Humanoid.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace Engine {

SANDBOX_DESCRIBE(AimIK) {
    t.Base<IKSolver>()
        .Field("_bones", &AimIK::_bones)
        .Field("_aimTransform", &AimIK::_aimTransform)
        .Field("_axis", &AimIK::_axis)
        .Field("_target", &AimIK::_target)
        .Field("_iterations", &AimIK::_iterations)
        .Field("_clampWeight", &AimIK::_clampWeight);
}

Transform* AimIK::FirstBone() const { return _bones.empty() ? nullptr : _bones.front().bone.Get(); }

void AimIK::SetupHumanoid(Humanoid& h, Transform* aimed) {
    // Shares rise along the chain, so the spine bends a little and the hand closes the rest.
    _bones = {{h.Bone(HumanBone::Spine), 0.25f},
              {h.Bone(HumanBone::Chest), 0.45f},
              {h.Bone(HumanBone::RightUpperArm), 0.7f},
              {h.Bone(HumanBone::RightHand), 1.0f}};
    _aimTransform = aimed;
}

void AimIK::SetAxis(const glm::vec3& localAxis) {
    if (glm::dot(localAxis, localAxis) > 1e-10f) _axis = glm::normalize(localAxis);
}

void AimIK::SetClampWeight(float w) { _clampWeight = std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f; }

// OnSolve uses these references unchecked, so it may run only after this returned true.
bool AimIK::Ready() {
    if (!_aimTransform) {
        WarnOnce("_aimTransform (the aimed object) is missing");
        return false;
    }
    for (const IKBone& b : _bones)
        if (!b.bone) {
            WarnOnce("a bone of _bones is missing");
            return false;
        }
    return !_bones.empty();
}

void AimIK::OnSolve() {
    Transform& aimed = *_aimTransform.Get();
    if (Transform* t = _target.Get()) _position = t->Position();
    if (!Math::IsFinite(_position)) return;
    float w = Weight();
    // Behind the chain the aim gives way.
    const glm::vec3 axis = Math::SafeNormalize(_axis);
    const glm::vec3 startDir = aimed.Rotation() * axis;
    const float behind = Math::Angle(startDir, _position - aimed.Position());
    // With a clamp weight of 0.5, a target 135 degrees off gives 1 - 0.5 * 0.5 = 0.75 of the
    // weight.
    if (behind > 90.0f) w *= 1.0f - _clampWeight * std::min(1.0f, (behind - 90.0f) / 90.0f);
    if (w <= 0.0f) return;
    for (int pass = 0; pass < _iterations; ++pass) {
        for (const IKBone& b : _bones) {
            Transform* bone = b.bone.Get();
            // Measured again for each bone, since the previous one moved the aimed object. At full
            // weight, shares of 0.25, 0.45, 0.7 and 1 bring a 40 degree error to about 30, 16.5, 5
            // and 0.
            const glm::vec3 dir = aimed.Rotation() * axis;
            const glm::vec3 toTarget = _position - aimed.Position();
            // A target at the muzzle gives no direction to aim along.
            if (glm::dot(toTarget, toTarget) < 1e-8f) return;
            const glm::quat turn = Math::FromToRotation(dir, toTarget);
            const float share = std::clamp(b.weight, 0.0f, 1.0f) * w;
            bone->SetRotation(glm::normalize(glm::slerp(glm::quat(1, 0, 0, 0), turn, share) * bone->Rotation()));
        }
    }
}

}  // namespace Engine
