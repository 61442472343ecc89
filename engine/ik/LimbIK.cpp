/*
 * Bends one limb of three bones so that its end reaches a target position and rotation. The bones
 * are given directly or looked up from a humanoid and a limb name, and Ready repeats the lookup
 * through OnStart while one is missing. OnSolve reads the target, chooses the bend direction,
 * solves the position and then turns the end bone. The bend direction is kept from one solve to
 * the next.
 */
#include "engine/ik/LimbIK.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Humanoid.h"
#include "engine/anim/TwoBoneSolver.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace Engine {

SANDBOX_DESCRIBE(LimbIK) {
    t.Base<IKSolver>()
        .Field("_upper", &LimbIK::_upper)
        .Field("_lower", &LimbIK::_lower)
        .Field("_end", &LimbIK::_end)
        .Field("_humanoid", &LimbIK::_humanoid)
        .Field("_limb", &LimbIK::_limb)
        .Field("_target", &LimbIK::_target)
        .Field("_positionWeight", &LimbIK::_positionWeight)
        .Field("_rotationWeight", &LimbIK::_rotationWeight)
        .Field("_bendGoal", &LimbIK::_bendGoal)
        .Field("_bendGoalWeight", &LimbIK::_bendGoalWeight);
}

void LimbIK::SetBones(Transform* upper, Transform* lower, Transform* end) {
    _upper = upper;
    _lower = lower;
    _end = end;
}

bool LimbIK::SetLimb(Humanoid& humanoid, std::string_view limb) {
    static const struct {
        const char* name;
        HumanBone upper, lower, end;
    } Limbs[] = {{"LeftArm", HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand},
                 {"RightArm", HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand},
                 {"LeftLeg", HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot},
                 {"RightLeg", HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot}};
    for (const auto& l : Limbs)
        if (limb == l.name) {
            // Bones the humanoid lacks are stored as they come and the result is still true; Ready
            // is what catches a missing one.
            SetBones(humanoid.Bone(l.upper), humanoid.Bone(l.lower), humanoid.Bone(l.end));
            _limb = l.name;
            return true;
        }
    // An unknown name leaves the present bones and _limb untouched.
    return false;
}

void LimbIK::SetPositionWeight(float w) { _positionWeight = std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f; }
void LimbIK::SetRotationWeight(float w) { _rotationWeight = std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f; }

void LimbIK::OnStart() {
    // Bones set by hand win: the lookup runs only when one is missing, but then replaces all
    // three.
    if ((!_upper || !_lower || !_end) && _humanoid && !_limb.empty() && !SetLimb(*_humanoid, _limb))
        WarnOnce("_limb is not LeftArm, RightArm, LeftLeg or RightLeg");
}

bool LimbIK::Ready() {
    if (!_upper || !_lower || !_end) OnStart();
    if (_upper && _lower && _end) return true;
    WarnOnce("give _upper, _lower and _end, or _humanoid and _limb");
    return false;
}

void LimbIK::OnSolve() {
    Transform& a = *_upper.Get();
    Transform& b = *_lower.Get();
    Transform& c = *_end.Get();
    // Without a target transform the last position and rotation stay in use.
    if (Transform* t = _target.Get()) {
        _position = t->Position();
        _rotation = t->Rotation();
    }
    const float w = Weight();
    const glm::quat endRotation = c.Rotation();
    // The previous bend serves as the fallback, so a limb that gives no clear direction keeps
    // bending the way it did.
    glm::vec3 bend = IK::CurrentBend(a.Position(), b.Position(), c.Position(), _lastBend);
    // The goal's direction is taken from the upper bone. A weight of 1 follows the goal alone,
    // while 0.5 lies between it and the current bend.
    if (Transform* g = _bendGoal.Get(); g && _bendGoalWeight > 0.0f)
        bend = Math::SafeNormalize(glm::mix(bend, Math::SafeNormalize(g->Position() - a.Position()), _bendGoalWeight));
    _lastBend = bend;
    if (_positionWeight > 0.0f && Math::IsFinite(_position)) {
        // The weights multiply: 0.5 for position and 0.5 overall solve at 0.25.
        IK::SolveTwoBone(a, b, c, _position, bend, _positionWeight * w);
        // The bones above carry the end bone round as they turn, so its earlier world rotation is
        // restored and the rotation blend below starts from the incoming pose.
        c.SetRotation(endRotation);
    }
    // Does not depend on the position part, so with a position weight of 0 the end bone can turn
    // while the limb stays as it is.
    if (_rotationWeight > 0.0f && Math::IsFinite(_rotation))
        c.SetRotation(glm::slerp(c.Rotation(), glm::normalize(_rotation), _rotationWeight * w));
}

}  // namespace Engine
