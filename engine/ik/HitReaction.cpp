/*
 * Stores running hits in a fixed set of slots and turns the struck bones while they last. Hit
 * finds the bone for a collider and HitBone fills a slot; Tick ages the slots and frees finished
 * ones; OnSolve turns the bone and its parents by an angle that Envelope shapes over time. The
 * turns go on top of the current pose, so the pose has to be written afresh between solves or they
 * pile up.
 */
#include "engine/ik/HitReaction.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Humanoid.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace Engine {

SANDBOX_DESCRIBE(HitReaction) {
    t.Base<IKSolver>()
        .Field("_humanoid", &HitReaction::_humanoid)
        .Field("_strength", &HitReaction::_strength)
        .Field("_maxAngle", &HitReaction::_maxAngle)
        .Field("_rise", &HitReaction::_rise)
        .Field("_duration", &HitReaction::_duration)
        .Field("_falloff", &HitReaction::_falloff)
        .Field("_chain", &HitReaction::_chain);
}

void HitReaction::OnCreate() {
    if (!_humanoid) _humanoid = GetComponentInParent<Humanoid>(true);
    if (!_humanoid) _humanoid = GetComponentInChildren<Humanoid>(true);
}

bool HitReaction::Ready() {
    if (!_humanoid) OnCreate();
    if (_humanoid && _humanoid->IsValid()) return true;
    WarnOnce("no humanoid skeleton (_humanoid)");
    return false;
}

int HitReaction::ActiveHits() const {
    return static_cast<int>(std::count_if(_hits.begin(), _hits.end(), [](const Active& a) { return a.time >= 0.0f; }));
}

glm::vec3 HitReaction::LatestForce() const {
    const Active* newest = nullptr;
    for (const Active& a : _hits)
        if (a.time >= 0.0f && (!newest || a.time < newest->time)) newest = &a;
    // The smallest age marks the newest hit.
    return newest ? newest->force : glm::vec3(0.0f);
}

void HitReaction::Hit(const Component& shape, const glm::vec3& force, const glm::vec3& point) {
    if (!Ready()) return;
    Humanoid& h = *_humanoid.Get();
    Transform* bone = nullptr;
    // Climbs from the collider to the first name that matches a bone the humanoid really has; a
    // match without a bone keeps climbing.
    for (const Transform* t = shape.GetTransform(); t && !bone; t = t->Parent()) {
        const HumanBone b = HumanBones::FromName(t->GetGameObject()->Name());
        if (b != HumanBone::Count) bone = h.Bone(b);
    }
    if (!bone) {
        float best = 1e30f;
        for (int i = 0; i < HumanBoneCount; ++i)
            if (Transform* t = h.Bone(HumanBones::At(i)); t && glm::distance(t->Position(), point) < best) {
                best = glm::distance(t->Position(), point);
                bone = t;
            }
    }
    if (bone) HitBone(*bone, force, point);
}

void HitReaction::HitBone(Transform& bone, const glm::vec3& force, const glm::vec3& point) {
    // A force of almost no length gives no axis to turn about, and a NaN would spread into the
    // bone rotations.
    if (!Math::IsFinite(force) || !Math::IsFinite(point) || glm::dot(force, force) < 1e-12f) return;
    // A free slot, or the oldest hit gives way.
    Active* slot = &_hits[0];
    // The first free slot ends the search. With all slots taken, the greatest age wins: among 0.1,
    // 0.4 and 0.2 the hit aged 0.4 is replaced.
    for (Active& a : _hits) {
        if (a.time < 0.0f) {
            slot = &a;
            break;
        }
        if (a.time > slot->time) slot = &a;
    }
    *slot = Active{&bone, force, point, 0.0f};
}

// Goes smoothly from 0 to 1 during the rise and back to 0 by the end. With a rise of 0.07 and a
// duration of 0.6, it gives 0.5 at 0.035, 1 at 0.07 and 0.5 again at 0.335. The lower limits on
// both spans avoid dividing by zero.
float HitReaction::Envelope(float t) const {
    if (t < 0.0f) return 0.0f;
    const float rise = std::max(_rise, 1e-3f);
    if (t < rise) return Math::SmoothStep(0.0f, 1.0f, t / rise);
    const float fall = std::max(_duration - rise, 1e-3f);
    return 1.0f - Math::SmoothStep(0.0f, 1.0f, (t - rise) / fall);
}

void HitReaction::Tick(float deltaTime) {
    for (Active& a : _hits) {
        if (a.time < 0.0f) continue;
        a.time += deltaTime;
        // A hit whose bone is gone also frees its slot.
        if (a.time >= _duration || !a.bone) a.time = -1.0f;
    }
}

void HitReaction::OnSolve() {
    const float w = Weight();
    for (const Active& a : _hits) {
        Transform* bone = a.bone.Get();
        if (a.time < 0.0f || !bone) continue;
        const float amount = Envelope(a.time) * w;
        if (amount <= 0.0f) continue;
        // The cap comes before the envelope: a force of 2 at strength 18 asks for 36 degrees, is
        // held to 28, and gives 14 at half amount.
        const float angle = std::min(_maxAngle, glm::length(a.force) * _strength) * amount;
        float share = 1.0f;
        Transform* t = bone;
        for (int k = 0; k < std::max(_chain, 1) && t; ++k) {
            // Turn so the struck point gives way along the force.
            const glm::vec3 lever = a.point - t->Position();
            // Turning about lever x force moves the struck point toward the force. A force
            // straight through the joint gives a zero axis, so that bone is left alone.
            const glm::vec3 axis = glm::cross(lever, a.force);
            if (glm::dot(axis, axis) > 1e-12f)
                t->SetRotation(glm::normalize(Math::AngleAxis(angle * share, axis) * t->Rotation()));
            // At a falloff of 0.55 the bones turn by shares of 1, 0.55 and about 0.3.
            share *= _falloff;
            // The hips still turn, but the climb ends there, so transforms above the skeleton stay
            // put.
            if (HumanBones::FromName(t->GetGameObject()->Name()) == HumanBone::Hips) break;
            t = t->Parent();
        }
    }
}

}  // namespace Engine
