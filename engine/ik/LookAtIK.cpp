/*
 * Turns a chain of spine bones, then the head, so that the head's forward axis points at a world
 * position. Ready checks the bones that OnSolve dereferences without a test, so it has to pass
 * first. OnSolve takes the position from the target if there is one, lowers the weight for a
 * target behind the head, then works along the chain.
 */
#include "engine/ik/LookAtIK.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Humanoid.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace Engine {

SANDBOX_DESCRIBE(LookAtIK) {
    t.Base<IKSolver>()
        .Field("_spine", &LookAtIK::_spine)
        .Field("_head", &LookAtIK::_head)
        .Field("_forwardAxis", &LookAtIK::_forwardAxis)
        .Field("_target", &LookAtIK::_target)
        .Field("_bodyWeight", &LookAtIK::_bodyWeight)
        .Field("_headWeight", &LookAtIK::_headWeight)
        .Field("_clampWeight", &LookAtIK::_clampWeight);
}

namespace {
// std::clamp hands NaN back unchanged, so non-finite weights are caught first; infinity gives 0 as
// well, not 1.
float Unit(float w) { return std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f; }
}  // namespace

void LookAtIK::SetBodyWeight(float w) { _bodyWeight = Unit(w); }
void LookAtIK::SetHeadWeight(float w) { _headWeight = Unit(w); }
void LookAtIK::SetClampWeight(float w) { _clampWeight = Unit(w); }

void LookAtIK::SetupHumanoid(Humanoid& h) {
    _spine = {{h.Bone(HumanBone::Spine), 0.3f}, {h.Bone(HumanBone::Chest), 0.4f}, {h.Bone(HumanBone::Neck), 0.3f}};
    _head = h.Bone(HumanBone::Head);
}

bool LookAtIK::Ready() {
    if (!_head) {
        WarnOnce("_head is missing");
        return false;
    }
    for (const IKBone& b : _spine)
        if (!b.bone) {
            WarnOnce("a bone of _spine is missing");
            return false;
        }
    return true;
}

void LookAtIK::OnSolve() {
    Transform& head = *_head.Get();
    // The target's place is stored, so the last one stays in use after the target is cleared.
    if (Transform* t = _target.Get()) _position = t->Position();
    if (!Math::IsFinite(_position)) return;
    const glm::vec3 axis = Math::SafeNormalize(_forwardAxis);
    float w = Weight();
    const float behind = Math::Angle(head.Rotation() * axis, _position - head.Position());
    // With a clamp weight of 0.5, a target 135 degrees off keeps 1 - 0.5 * 0.5 = 0.75 of the
    // weight, and one straight behind keeps 0.5.
    if (behind > 90.0f) w *= 1.0f - _clampWeight * std::min(1.0f, (behind - 90.0f) / 90.0f);
    if (w <= 0.0f) return;
    auto turnTowards = [&](Transform& bone, float share) {
        // The head's pose is read again on each call, so a turn that earlier bones passed on to it
        // is not made twice.
        const glm::vec3 toTarget = _position - head.Position();
        if (glm::dot(toTarget, toTarget) < 1e-8f || share <= 0.0f) return;
        const glm::quat turn = Math::FromToRotation(head.Rotation() * axis, toTarget);
        bone.SetRotation(
            glm::normalize(glm::slerp(glm::quat(1, 0, 0, 0), turn, std::min(share, 1.0f)) * bone.Rotation()));
    };
    // Each spine bone takes its share of what is left, so the shares add up along the chain.
    for (const IKBone& b : _spine) turnTowards(*b.bone.Get(), Unit(b.weight) * _bodyWeight * w);
    turnTowards(head, _headWeight * w);
}

}  // namespace Engine
