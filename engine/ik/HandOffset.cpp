/*
 * Adds a fixed offset to each hand effector of a BodyIK just before that solver solves. It
 * registers as a solver itself, but its work is done in AddToBody, which OnEnable subscribes to
 * the BodyIK's OnPreSolve and OnDisable removes. BodyIK zeroes the offsets in its solve, so they
 * are added afresh each time.
 */
#include "engine/ik/HandOffset.h"

#include "engine/anim/Humanoid.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/ik/BodyIK.h"

namespace Engine {

SANDBOX_DESCRIBE(HandOffset) {
    t.Base<IKSolver>()
        .Field("_bodyIK", &HandOffset::_bodyIK)
        .Field("_space", &HandOffset::_space)
        .Field("_leftOffset", &HandOffset::_leftOffset)
        .Field("_rightOffset", &HandOffset::_rightOffset);
}

void HandOffset::OnCreate() {
    if (!_bodyIK) _bodyIK = GetComponent<BodyIK>();
}

void HandOffset::OnEnable() {
    IKSolver::OnEnable();
    if (BodyIK* b = _bodyIK.Get()) _subscription = b->OnPreSolve.Add(this, [this](IKSolver& s) { AddToBody(s); });
}

void HandOffset::OnDisable() {
    IKSolver::OnDisable();
    if (BodyIK* b = _bodyIK.Get(); b && _subscription) b->OnPreSolve.Remove(_subscription);
    _subscription = 0;
}

void HandOffset::SetBodyIK(BodyIK* solver) {
    // Switching off and on moves the subscription from the old solver to the new one.
    const bool on = IsActiveAndEnabled();
    if (on) OnDisable();
    _bodyIK = solver;
    if (on) OnEnable();
}

void HandOffset::AddToBody(IKSolver& solver) {
    auto& body = static_cast<BodyIK&>(solver);
    const Transform* space = _space.Get();
    if (!space) space = body.GetHumanoid() ? body.GetHumanoid()->GetTransform() : body.GetTransform();
    // This component's own weight scales the offsets: 0.5 moves the hands half as far.
    const float w = Weight();
    body.Effector(BodyEffector::LeftHand).positionOffset += space->TransformDirection(_leftOffset) * w;
    body.Effector(BodyEffector::RightHand).positionOffset += space->TransformDirection(_rightOffset) * w;
}

}  // namespace Engine
