/*
 * Fits a humanoid's feet and pelvis to the ground by changing a BodyIK's effectors just before it
 * solves. OnEnable subscribes Adapt to the solver's OnPreSolve, so it runs at the solver's pace.
 * Adapt casts a ray for each foot, eases the heights into stored offsets and adds these to the
 * effectors. The eased offsets and the last time carry over between calls.
 */
#include "engine/ik/Grounder.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Humanoid.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ik/BodyIK.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

SANDBOX_REGISTER(Grounder) {
    t.Field("_solver", &Grounder::_solver)
        .Field("_layers", &Grounder::_layers)
        .Field("_maxStep", &Grounder::_maxStep)
        .Field("_footSpeed", &Grounder::_footSpeed)
        .Field("_pelvisSpeed", &Grounder::_pelvisSpeed)
        .Field("_weight", &Grounder::_weight)
        .Field("_footRotationWeight", &Grounder::_footRotationWeight);
}

BodyIK* Grounder::Solver() const { return _solver.Get(); }

void Grounder::SetSolver(BodyIK* solver) {
    // The subscription belongs to the old solver, so it is dropped before the swap and made anew
    // after it. While disabled, only the reference changes and OnEnable subscribes later.
    const bool on = IsActiveAndEnabled();
    if (on) OnDisable();
    _solver = solver;
    if (on) OnEnable();
}

void Grounder::SetWeight(float w) { _weight = std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f; }

void Grounder::OnCreate() {
    if (!_solver) _solver = GetComponent<BodyIK>();
}

void Grounder::OnEnable() {
    if (BodyIK* s = _solver.Get()) _subscription = s->OnPreSolve.Add(this, [this](IKSolver& solver) { Adapt(solver); });
}

void Grounder::OnDisable() {
    if (BodyIK* s = _solver.Get(); s && _subscription) {
        s->OnPreSolve.Remove(_subscription);
        // Feet no longer follow the ground, so they let go of the slope too.
        s->Effector(BodyEffector::LeftFoot).rotationWeight = 0.0f;
        s->Effector(BodyEffector::RightFoot).rotationWeight = 0.0f;
    }
    _subscription = 0;
}

void Grounder::Adapt(IKSolver& solver) {
    // The cast holds because Adapt is subscribed only to a BodyIK's event.
    auto& body = static_cast<BodyIK&>(solver);
    Humanoid* h = body.GetHumanoid();
    if (!h || !h->IsValid() || _weight <= 0.0f) return;
    // Easing uses the time since the last solve (solved by hand, it may not be every frame).
    const double now = GetClock().GetTime();
    // A negative _lastTime counts as a full second, so with speeds of 1 or more the offsets jump
    // straight to their goals. Later steps are capped at 0.25 s, so a long pause does not count in
    // full.
    const float dt = _lastTime < 0.0 ? 1.0f : static_cast<float>(std::clamp(now - _lastTime, 0.0, 0.25));
    _lastTime = now;

    const Transform* root = h->GetTransform();
    const glm::vec3 up = root->Up();
    const float rootHeight = glm::dot(root->Position(), up);
    const HumanBone feet[2] = {HumanBone::LeftFoot, HumanBone::RightFoot};
    const BodyEffector effectors[2] = {BodyEffector::LeftFoot, BodyEffector::RightFoot};
    float wanted[2];
    glm::vec3 normals[2];
    for (int i = 0; i < 2; ++i) {
        Transform* foot = h->Bone(feet[i]);
        const glm::vec3 p = foot->Position();
        RaycastHit hit;
        // With a _maxStep of 0.4 and a foot bottom height of 0.1, the ray starts 0.4 above the
        // foot and is 0.9 long, ending 0.5 below it.
        const glm::vec3 origin = p + up * _maxStep;
        // The foot's own ground height above the sole, as the animation lifts it.
        if (Physics(GetWorld()).Raycast(origin, -up, hit, 2.0f * _maxStep + h->FootBottomHeight(), _layers)) {
            // Measured from the root and not from the foot, so the animation's own lift stays on
            // top: root at 1.0 and ground at 1.2 give 0.2.
            wanted[i] = std::clamp(glm::dot(hit.point, up) - rootHeight, -_maxStep, _maxStep);
            normals[i] = glm::normalize(hit.normal);
        } else {
            // With no ground in reach the foot eases back to the animated height and is not
            // tilted.
            wanted[i] = 0.0f;
            normals[i] = up;
        }
        // At a dt of 0.02 and a speed of 10 the offset closes a fifth of the gap; the clamp
        // prevents overshoot.
        _footOffset[i] = Math::Lerp(_footOffset[i], wanted[i], std::clamp(dt * _footSpeed, 0.0f, 1.0f));
    }
    // The pelvis follows the lower foot and is never asked to rise: offsets of -0.2 and 0.1 give
    // -0.2, while 0.1 and 0.3 give 0.
    const float pelvisWanted = std::min({_footOffset[0], _footOffset[1], 0.0f});
    _pelvisOffset = Math::Lerp(_pelvisOffset, pelvisWanted, std::clamp(dt * _pelvisSpeed, 0.0f, 1.0f));

    body.Effector(BodyEffector::Body).positionOffset += up * (_pelvisOffset * _weight);
    for (int i = 0; i < 2; ++i) {
        IKEffector& e = body.Effector(effectors[i]);
        // With pinned feet, BodyIK starts the goal from the foot's place before the pelvis moved,
        // so the pelvis drop is not counted again here.
        e.positionOffset += up * (_footOffset[i] * _weight);
        const glm::quat tilt = Math::FromToRotation(up, normals[i]);
        // The tilt multiplies from the left, so it turns the foot in world space on top of its
        // rotation before this solve.
        e.rotation = glm::normalize(tilt * h->Bone(feet[i])->Rotation());
        e.rotationWeight = _footRotationWeight * _weight;
    }
}

}  // namespace Engine
