/*
 * Keeps a puppet standing, lets it fall and brings it back up, by changing two multipliers on its
 * muscles (pin and muscle weight) as it moves between Normal, Unpinned and GetUp. In Normal the
 * fixed update measures how far the bodies stray from their targets, and collisions report knocks;
 * either can end in LoseBalance, which drops the pins. Once the body has lain long enough and its
 * hips are slow, StartGetUp turns the model to fit the body and Regain raises the weights step by
 * step until the state is Normal again. The multipliers live on the muscles and keep their values
 * between steps, so each state builds on what the last one left there.
 */
#include "engine/puppet/PuppetBalance.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingCheck.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/puppet/MuscleCollision.h"
#include "engine/puppet/Puppet.h"

namespace Engine {

SANDBOX_DESCRIBE(PuppetBalance) {
    t.Base<PuppetBehaviour>()
        .Field("_knockOutDistance", &PuppetBalance::_knockOutDistance)
        .Field("_knockOutSpeed", &PuppetBalance::_knockOutSpeed)
        .Field("_knockOutTime", &PuppetBalance::_knockOutTime)
        .Field("_collisionImpulseThreshold", &PuppetBalance::_collisionImpulseThreshold)
        .Field("_collisionLayers", &PuppetBalance::_collisionLayers)
        .Field("_groundLayers", &PuppetBalance::_groundLayers)
        .Field("_unpinnedMuscleWeight", &PuppetBalance::_unpinnedMuscleWeight)
        .Field("_regainPinSpeed", &PuppetBalance::_regainPinSpeed)
        .Field("_getUpDelay", &PuppetBalance::_getUpDelay)
        .Field("_maxGetUpVelocity", &PuppetBalance::_maxGetUpVelocity)
        .Field("_canGetUp", &PuppetBalance::_canGetUp)
        .Field("_alignTargetOnGetUp", &PuppetBalance::_alignTargetOnGetUp)
        .Field("_onLoseBalance", &PuppetBalance::_onLoseBalance)
        .Field("_onGetUpProne", &PuppetBalance::_onGetUpProne)
        .Field("_onGetUpSupine", &PuppetBalance::_onGetUpSupine)
        .Field("_onRegainBalance", &PuppetBalance::_onRegainBalance)
        .Method("LoseBalance", &PuppetBalance::LoseBalance)
        .Method("GetUp", &PuppetBalance::GetUp);
}

namespace {

// A struck arm flails; it takes the trunk or the legs to throw the body off its feet. The feet
// swing fastest of all and lag their targets by a hand's breadth in a run at a low frame
// rate, so a trip shows in the lower legs instead.
bool CanKnockOut(HumanBone bone) {
    const BodyRegion region = HumanBones::Region(bone);
    if (region == BodyRegion::LeftArm || region == BodyRegion::RightArm) return false;
    return bone != HumanBone::LeftFoot && bone != HumanBone::RightFoot && bone != HumanBone::LeftToes &&
           bone != HumanBone::RightToes;
}

// These bones can also knock the puppet out by speed alone; the others have to be off by distance.
bool IsTrunk(HumanBone bone) {
    return bone == HumanBone::Hips || bone == HumanBone::Spine || bone == HumanBone::Chest || bone == HumanBone::Head;
}

// A thigh brushes the ground too when a jump lands deep or the body kneels.
bool IsLeg(HumanBone bone) {
    return bone == HumanBone::LeftUpperLeg || bone == HumanBone::RightUpperLeg || bone == HumanBone::LeftLowerLeg ||
           bone == HumanBone::RightLowerLeg || bone == HumanBone::LeftFoot || bone == HumanBone::RightFoot ||
           bone == HumanBone::LeftToes || bone == HumanBone::RightToes;
}

}  // namespace

PuppetBalance::PuppetBalance() {
    // An unknown layer name gives a negative index, which must not reach the shift. A layer at
    // index 3 sets bit value 8.
    for (const char* name : {"Default", "Ground"})
        if (const int layer = LayerMask::NameToLayer(name); layer >= 0) _groundLayers.value |= 1u << layer;
}

void PuppetBalance::OnInitiate() {
    const std::string where = "PuppetBalance on '" + GetTransform()->Path() + "'";
    CheckSetting(where, "_knockOutDistance", _knockOutDistance, DefaultKnockOutDistance);
    CheckSetting(where, "_knockOutSpeed", _knockOutSpeed, DefaultKnockOutSpeed);
    CheckSetting(where, "_knockOutTime", _knockOutTime, DefaultKnockOutTime);
    CheckSetting(where, "_collisionImpulseThreshold", _collisionImpulseThreshold, DefaultCollisionImpulseThreshold);
    CheckSetting(where, "_unpinnedMuscleWeight", _unpinnedMuscleWeight, DefaultUnpinnedMuscleWeight, 0.0f, 1.0f);
    CheckSetting(where, "_regainPinSpeed", _regainPinSpeed, DefaultRegainPinSpeed);
    CheckSetting(where, "_getUpDelay", _getUpDelay, DefaultGetUpDelay);
    CheckSetting(where, "_maxGetUpVelocity", _maxGetUpVelocity, DefaultMaxGetUpVelocity);
}

// Does nothing while already down, so the event fires once for each fall and the down time is not
// restarted. A fall during a get-up does count and starts the delay again. State and weights are
// set before the event, so a handler sees a puppet that is already limp.
void PuppetBalance::LoseBalance() {
    Puppet* p = GetPuppet();
    if (!p || _balance == BalanceState::Unpinned) return;
    _balance = BalanceState::Unpinned;
    _downTime = 0.0f;
    _offTime = 0.0f;
    for (Muscle& m : p->Muscles()) {
        m.multipliers.pinWeight = 0.0f;
        m.multipliers.muscleWeight = _unpinnedMuscleWeight;
    }
    _onLoseBalance.Fire(p);
}

// A request from outside skips the delay, the speed limit and _canGetUp, which only the fixed
// update tests. The muscle count is checked because StartGetUp reads muscle 0.
void PuppetBalance::GetUp() {
    Puppet* p = GetPuppet();
    if (!p || _balance != BalanceState::Unpinned || !p->IsAlive() || p->MuscleCount() == 0) return;
    StartGetUp();
}

// Callers make sure there is a puppet with at least one muscle. Without a hips body it returns
// before changing the state, so the puppet stays Unpinned.
void PuppetBalance::StartGetUp() {
    Puppet* p = GetPuppet();
    const Rigidbody* hips = p->Muscles()[0].body.Get();
    if (!hips) return;
    // Belly down when the front of the pelvis faces the ground.
    const bool prone = glm::dot(hips->GetTransform()->Forward(), Math::Up) < 0.0f;
    _balance = BalanceState::GetUp;
    // Muscles get full strength at once, while the pins stay where they are for Regain to raise,
    // so the body takes up the pose before it is pulled into place.
    for (Muscle& m : p->Muscles()) m.multipliers.muscleWeight = 1.0f;
    if (_alignTargetOnGetUp) AlignTarget(prone);
    (prone ? _onGetUpProne : _onGetUpSupine).Fire(p);
}

void PuppetBalance::AlignTarget(bool prone) {
    Puppet* p = GetPuppet();
    Transform* root = p->TargetRoot();
    const Rigidbody* hips = p->Muscles()[0].body.Get();
    if (!root || !hips) return;
    const glm::vec3 towardsHead = Math::ProjectOnPlane(hips->GetTransform()->Up(), Math::Up);
    // A body on its belly rises facing where its head points, one on its back facing its feet.
    // With the head to the north, prone faces north and supine south.
    glm::vec3 facing = prone ? towardsHead : -towardsHead;
    // With the hips upright the flattened direction has almost no length and normalizing it would
    // give garbage, so the model's own facing is used, then the world's forward.
    if (glm::dot(facing, facing) < 1e-6f) facing = Math::ProjectOnPlane(root->Forward(), Math::Up);
    if (glm::dot(facing, facing) < 1e-6f) facing = Math::Forward;
    root->SetPositionAndRotation(hips->Position(), Math::LookRotation(glm::normalize(facing), Math::Up));
    GroundTarget(_groundLayers);
}

// Moves both multipliers towards 1 at a steady rate and returns true once every muscle has
// arrived. From 0 at a speed of 0.5 that takes two seconds.
bool PuppetBalance::Regain(float dt) {
    bool done = true;
    for (Muscle& m : GetPuppet()->Muscles()) {
        m.multipliers.pinWeight = Math::MoveTowards(m.multipliers.pinWeight, 1.0f, dt * _regainPinSpeed);
        m.multipliers.muscleWeight = Math::MoveTowards(m.multipliers.muscleWeight, 1.0f, dt * _regainPinSpeed);
        done = done && m.multipliers.pinWeight >= 1.0f && m.multipliers.muscleWeight >= 1.0f;
    }
    return done;
}

void PuppetBalance::OnActivate() {
    Puppet* p = GetPuppet();
    if (!p || p->MuscleCount() == 0) return;
    // Taking over from a behaviour that left the body limp (a fall that ended at rest): get up
    // as soon as it is still, without waiting out the delay again.
    if (p->Muscles()[0].multipliers.pinWeight < 0.5f) {
        _balance = BalanceState::Unpinned;
        _downTime = _getUpDelay;
    } else {
        _balance = BalanceState::Normal;
    }
}

// A get-up under way becomes Normal without raising _onRegainBalance; a body that is down stays
// down.
void PuppetBalance::OnReactivate() {
    if (Puppet* p = GetPuppet(); p && p->IsAlive() && _balance != BalanceState::Unpinned)
        _balance = BalanceState::Normal;
}

void PuppetBalance::OnResurrect() {
    Puppet* p = GetPuppet();
    if (!p || p->PreviousState() != PuppetState::Dead) return;
    // Judged against the animation at once, a body back from the dead (placed standing, the
    // get-up clip starting from lying) would be knocked straight over again. Whatever had
    // the body when it died (a fall) hands it back.
    if (!IsActive()) Activate();
    // This follows Activate because OnActivate chooses a balance state of its own, which GetUp has
    // to replace.
    for (Muscle& m : p->Muscles()) m.multipliers.pinWeight = 0.0f;
    _balance = BalanceState::GetUp;
    _offTime = 0.0f;
}

void PuppetBalance::OnPuppetFixedUpdate(float dt) {
    Puppet* p = GetPuppet();
    if (!p || p->MuscleCount() == 0) return;
    // While this is false no knock-out time builds up and no get-up starts by itself, though
    // weights still recover and down time still counts.
    const bool steady = p->IsAlive() && !p->IsSwitchingState() && p->Mode() == PuppetMode::Active;
    switch (_balance) {
        case BalanceState::Normal: {
            Regain(dt);
            if (!steady) {
                _offTime = 0.0f;
                break;
            }
            bool off = false;
            // One straying muscle is enough. Muscles that content leaves unpinned, or that are
            // disconnected, are expected to drift and are skipped.
            for (const Muscle& m : p->Muscles())
                if (m.props.pinWeight > 0.0f && m.IsConnected() &&
                    ((CanKnockOut(m.bone) && m.PositionOffset() > _knockOutDistance) ||
                     (IsTrunk(m.bone) && m.VelocityOffset() > _knockOutSpeed))) {
                    off = true;
                    break;
                }
            // The time must be unbroken, though the muscle at fault may change. With _knockOutTime
            // 0.05 and steps of 0.02, the third step in a row (0.06) knocks the puppet over.
            _offTime = off ? _offTime + dt : 0.0f;
            // Testing off as well matters when _knockOutTime is 0, since 0 >= 0 would fell a
            // puppet that is perfectly on target.
            if (off && _offTime >= _knockOutTime) LoseBalance();
            break;
        }
        case BalanceState::Unpinned: {
            _downTime += dt;
            const Rigidbody* hips = p->Muscles()[0].body.Get();
            const float speed = hips ? glm::length(hips->Velocity()) : 0.0f;
            if (_canGetUp && steady && _downTime >= _getUpDelay && speed < _maxGetUpVelocity) StartGetUp();
            break;
        }
        case BalanceState::GetUp:
            // Offsets are not judged in this state, as the body is still far from the animation
            // while its pins climb.
            if (Regain(dt)) {
                _balance = BalanceState::Normal;
                _onRegainBalance.Fire(p);
            }
            break;
    }
}

void PuppetBalance::OnMuscleCollision(const MuscleCollision& c) {
    Puppet* p = GetPuppet();
    if (!p || _balance != BalanceState::Normal || c.isInternal || !p->IsAlive()) return;
    const Collider* other = c.contact.collider;
    if (!other) return;
    const int layer = other->GetGameObject()->Layer();
    if (!_collisionLayers.Contains(layer)) return;
    // Legs touch the ground in ordinary walking, so only other parts hitting it count as a knock.
    if (IsLeg(c.hit.bone) && _groundLayers.Contains(layer)) return;
    const float impulse = glm::length(c.contact.impulse);
    // A threshold of zero turns knocks off altogether and keeps the division below from dividing
    // by zero.
    if (!(_collisionImpulseThreshold > 0.0f)) return;
    // With a threshold of 100, a knock of 30 takes a limb's pin from 1 to 0.7, while one of 100
    // fells the puppet.
    if (impulse >= _collisionImpulseThreshold) {
        LoseBalance();
        return;
    }
    // A knock below the threshold loosens the limb it hits; the pin comes back in Normal.
    c.hit.multipliers.pinWeight = std::max(0.0f, c.hit.multipliers.pinWeight - impulse / _collisionImpulseThreshold);
}

}  // namespace Engine
