/*
 * Poses a humanoid's hips, legs and arms from five effectors. OnSolve notes where the feet and
 * hands are, moves the hips, then bends each limb toward a goal built from those notes, the moved
 * pose and the effectors. Ready has to pass first, because OnSolve uses the humanoid and its bones
 * without checking them. Weights and targets stay until someone changes them, while OnSolve ends
 * by zeroing the position offsets.
 */
#include "engine/ik/BodyIK.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Humanoid.h"
#include "engine/anim/TwoBoneSolver.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace Engine {

SANDBOX_DESCRIBE(BodyIK) {
    t.Base<IKSolver>()
        .Field("_humanoid", &BodyIK::_humanoid)
        .Field("_pinFeet", &BodyIK::_pinFeet)
        .Method("SetBodyPositionWeight", &BodyIK::SetBodyPositionWeight);
}

namespace {
struct LimbBones {
    BodyEffector effector;
    HumanBone upper, lower, end;
    bool leg;
};
// OnSolve loops over exactly four rows and uses the row index for its saved poses, so a new row
// needs those sizes changed too.
constexpr LimbBones Limbs[] = {
    {BodyEffector::LeftFoot, HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot, true},
    {BodyEffector::RightFoot, HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot, true},
    {BodyEffector::LeftHand, HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand, false},
    {BodyEffector::RightHand, HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand, false},
};
}  // namespace

void BodyIK::OnCreate() {
    if (!_humanoid) _humanoid = GetComponentInParent<Humanoid>(true);
    if (!_humanoid) _humanoid = GetComponentInChildren<Humanoid>(true);
}

Humanoid* BodyIK::GetHumanoid() const { return _humanoid.Get(); }

void BodyIK::SetBodyPositionWeight(float w) {
    // Clamp would let NaN through, so a value that is not finite becomes 0.
    Effector(BodyEffector::Body).positionWeight = std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
}

bool BodyIK::Ready() {
    // Searching again on each attempt lets a humanoid that turns up later still be used.
    if (!_humanoid) OnCreate();
    Humanoid* h = _humanoid.Get();
    if (h && h->IsValid()) return true;
    WarnOnce("no humanoid skeleton (_humanoid)");
    return false;
}

void BodyIK::OnSolve() {
    Humanoid& h = *_humanoid.Get();
    const float w = Weight();
    Transform* hips = h.Bone(HumanBone::Hips);
    glm::vec3 before[4];
    glm::quat beforeRotation[4];
    // Saved before the hips move, since moving them carries all four limb ends along.
    for (int i = 0; i < 4; ++i) {
        before[i] = h.Bone(Limbs[i].end)->Position();
        beforeRotation[i] = h.Bone(Limbs[i].end)->Rotation();
    }

    IKEffector& body = Effector(BodyEffector::Body);
    glm::vec3 hipsTarget = hips->Position();
    if (body.positionWeight > 0.0f && Math::IsFinite(body.position))
        hipsTarget = glm::mix(hipsTarget, body.position, body.positionWeight);
    if (Math::IsFinite(body.positionOffset)) hipsTarget += body.positionOffset;
    // The body weight and the solver weight multiply: at 0.5 each, the hips go a quarter of the
    // way to the target. The offset is scaled by the solver weight alone.
    hips->SetPosition(glm::mix(hips->Position(), hipsTarget, w));
    if (body.rotationWeight > 0.0f && Math::IsFinite(body.rotation))
        hips->SetRotation(glm::slerp(hips->Rotation(), body.rotation, body.rotationWeight * w));

    for (int i = 0; i < 4; ++i) {
        const LimbBones& limb = Limbs[i];
        IKEffector& e = Effector(limb.effector);
        Transform* a = h.Bone(limb.upper);
        Transform* b = h.Bone(limb.lower);
        Transform* c = h.Bone(limb.end);
        const bool pinned = limb.leg && _pinFeet;
        // A pinned foot aims for its place before the hips moved, a hand for where they carried
        // it. With the hips 0.1 lower, the foot's goal is 0.1 above the carried foot, so the knee
        // bends.
        glm::vec3 goal = pinned ? before[i] : c->Position();
        if (e.positionWeight > 0.0f && Math::IsFinite(e.position)) goal = glm::mix(goal, e.position, e.positionWeight);
        if (Math::IsFinite(e.positionOffset)) goal += e.positionOffset;
        const glm::quat endRotation = pinned ? beforeRotation[i] : c->Rotation();
        if (glm::distance(goal, c->Position()) > 1e-5f) {
            // Gives the bend a direction to fall back on: forward for knees, backward for elbows.
            const glm::vec3 fallback = limb.leg ? h.GetTransform()->Forward() : -h.GetTransform()->Forward();
            const glm::vec3 bend = IK::CurrentBend(a->Position(), b->Position(), c->Position(), fallback);
            IK::SolveTwoBone(*a, *b, *c, goal, bend, w);
        }
        // Turning the upper and lower bones turns the end bone too, so its world rotation is put
        // back before the effector's rotation is blended in.
        c->SetRotation(endRotation);
        if (e.rotationWeight > 0.0f && Math::IsFinite(e.rotation))
            c->SetRotation(glm::slerp(c->Rotation(), glm::normalize(e.rotation), e.rotationWeight * w));
    }
    // Effects add to the offsets before each solve, so leftovers would pile up.
    for (IKEffector& e : _effectors) e.positionOffset = glm::vec3(0);
}

}  // namespace Engine
