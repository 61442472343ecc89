/*
 * Plays a short kick on a humanoid's chest and hands. Fire sets a strength and restarts a clock,
 * Tick advances the clock, and Amount turns the two into the current strength, which scales both
 * ways of applying the kick. With a body solver, AddToBody runs from that solver's pre-solve event
 * and OnSolve does nothing; without one, OnSolve moves the bones. The subscription has to follow
 * the solver, so SetBodyIK swaps it through OnDisable and OnEnable.
 */
#include "engine/ik/Recoil.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Humanoid.h"
#include "engine/anim/TwoBoneSolver.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/ik/BodyIK.h"

namespace Engine {

SANDBOX_DESCRIBE(Recoil) {
    t.Base<IKSolver>()
        .Field("_humanoid", &Recoil::_humanoid)
        .Field("_bodyIK", &Recoil::_bodyIK)
        .Field("_duration", &Recoil::_duration)
        .Field("_rise", &Recoil::_rise)
        .Field("_handOffset", &Recoil::_handOffset)
        .Field("_handKick", &Recoil::_handKick)
        .Field("_spineKick", &Recoil::_spineKick)
        .Field("_twoHanded", &Recoil::_twoHanded)
        .Method("Fire", &Recoil::Fire);
}

void Recoil::OnCreate() {
    // A humanoid that is already set is kept; otherwise parents are searched before children.
    // Ready calls this again while none has been found.
    if (!_humanoid) _humanoid = GetComponentInParent<Humanoid>(true);
    if (!_humanoid) _humanoid = GetComponentInChildren<Humanoid>(true);
}

void Recoil::OnEnable() {
    IKSolver::OnEnable();
    if (BodyIK* b = _bodyIK.Get()) _subscription = b->OnPreSolve.Add(this, [this](IKSolver& s) { AddToBody(s); });
}

void Recoil::OnDisable() {
    IKSolver::OnDisable();
    if (BodyIK* b = _bodyIK.Get(); b && _subscription) b->OnPreSolve.Remove(_subscription);
    _subscription = 0;
}

void Recoil::SetBodyIK(BodyIK* solver) {
    const bool on = IsActiveAndEnabled();
    // OnDisable unsubscribes from whatever _bodyIK holds, so it must run before the field changes.
    // While inactive nothing is subscribed, and the next OnEnable picks up the new solver.
    if (on) OnDisable();
    _bodyIK = solver;
    if (on) OnEnable();
}

BodyIK* Recoil::GetBodyIK() const { return _bodyIK.Get(); }

void Recoil::Fire(float magnitude) {
    if (!std::isfinite(magnitude) || magnitude <= 0.0f) return;
    // A shot during a kick adds to what is left of it.
    _magnitude = std::min(Amount() + magnitude, 3.0f * std::max(magnitude, 1.0f));
    // Amount() had to be read before this reset, since at time 0 it returns 0. With 0.6 left, a
    // shot of 1 gives 1.6; the cap is 3 for shots up to 1 and three times the shot above that.
    _time = 0.0f;
}

float Recoil::Amount() const {
    if (_time < 0.0f) return 0.0f;
    const float rise = std::max(_rise, 1e-3f);
    // With the default times the kick climbs to its full magnitude at 0.04 s, then falls back to 0
    // at 0.28 s. The 1e-3 floors keep both divisions away from zero.
    if (_time < rise) return _magnitude * Math::SmoothStep(0.0f, 1.0f, _time / rise);
    return _magnitude * (1.0f - Math::SmoothStep(0.0f, 1.0f, (_time - rise) / std::max(_duration - rise, 1e-3f)));
}

void Recoil::Tick(float deltaTime) {
    if (_time < 0.0f) return;
    _time += deltaTime;
    // A negative time means at rest: Amount gives 0 and Tick stops counting until the next Fire.
    if (_time >= _duration) _time = -1.0f;
}

bool Recoil::Ready() {
    if (!_humanoid) OnCreate();
    if (_humanoid && _humanoid->IsValid()) return true;
    WarnOnce("no humanoid skeleton (_humanoid)");
    return false;
}

glm::vec3 Recoil::HandKick() const {
    return _humanoid->GetTransform()->TransformDirection(_handOffset) * (Amount() * Weight());
}

void Recoil::AddToBody(IKSolver& solver) {
    if (!Ready() || Amount() <= 0.0f) return;
    // The cast holds because this handler is added to a BodyIK's event and to no other solver's.
    auto& body = static_cast<BodyIK&>(solver);
    const glm::vec3 kick = HandKick();
    // Added rather than assigned, so offsets already on the effector are kept.
    body.Effector(BodyEffector::RightHand).positionOffset += kick;
    if (_twoHanded) body.Effector(BodyEffector::LeftHand).positionOffset += kick;
    Humanoid& h = *_humanoid.Get();
    const glm::vec3 right = h.GetTransform()->Right();
    Transform* chest = h.Bone(HumanBone::Chest);
    chest->SetRotation(glm::normalize(Math::AngleAxis(-_spineKick * Amount() * Weight(), right) * chest->Rotation()));
}

void Recoil::OnSolve() {
    // Through a body solver the kick goes in with that solver's effectors.
    if (_bodyIK || Amount() <= 0.0f) return;
    Humanoid& h = *_humanoid.Get();
    const float a = Amount() * Weight();
    const glm::vec3 right = h.GetTransform()->Right();
    Transform* chest = h.Bone(HumanBone::Chest);
    const glm::vec3 kick = HandKick();
    // The chest turns first; the hands then reach their kicked-back places from there.
    const glm::vec3 hands[2] = {h.Bone(HumanBone::RightHand)->Position(), h.Bone(HumanBone::LeftHand)->Position()};
    chest->SetRotation(glm::normalize(Math::AngleAxis(-_spineKick * a, right) * chest->Rotation()));
    const HumanBone arms[2][3] = {{HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand},
                                  {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand}};
    for (int i = 0; i < (_twoHanded ? 2 : 1); ++i) {
        Transform* u = h.Bone(arms[i][0]);
        Transform* l = h.Bone(arms[i][1]);
        Transform* e = h.Bone(arms[i][2]);
        // The hand's rotation is saved before the arm is solved, because turning the arm bones
        // carries the hand along. The kick is then applied to the saved rotation: at strength 2
        // and weight 1 the default 8 degrees become 16.
        const glm::quat r = e->Rotation();
        IK::SolveTwoBone(*u, *l, *e, hands[i] + kick,
                         IK::CurrentBend(u->Position(), l->Position(), e->Position(), -h.GetTransform()->Forward()));
        e->SetRotation(glm::normalize(Math::AngleAxis(-_handKick * a, right) * r));
    }
}

}  // namespace Engine
