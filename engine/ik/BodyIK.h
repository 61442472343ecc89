#pragma once
// Full-body IK on a humanoid, by effectors: the body (hips) and the two feet and hands. Each
// effector has a position and rotation with weights, and an offset that effects add for one
// solve (the grounder lowers the pelvis and lifts a foot, recoil kicks the hands back).
// Moving the body keeps the feet planted where the animation had them (unless an effector
// places them) and carries the hands along; each limb then reaches by two-bone IK.
#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Humanoid.h"
#include "engine/core/Ref.h"
#include "engine/ik/IKSolver.h"

namespace Engine {

class Humanoid;

enum class BodyEffector : uint8_t { Body, LeftFoot, RightFoot, LeftHand, RightHand, Count };

struct IKEffector {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
    // Added for the next solve only.
    glm::vec3 positionOffset{0};
};

class BodyIK : public IKSolver {
    SANDBOX_REFLECT(BodyIK);

public:
    void SetHumanoid(Humanoid* humanoid) { _humanoid = humanoid; }
    Humanoid* GetHumanoid() const;

    IKEffector& Effector(BodyEffector e) { return _effectors[static_cast<size_t>(e)]; }
    const IKEffector& Effector(BodyEffector e) const { return _effectors[static_cast<size_t>(e)]; }
    // The body effector's position weight, as the landing tween drives it.
    float BodyPositionWeight() const { return Effector(BodyEffector::Body).positionWeight; }
    void SetBodyPositionWeight(float w);
    bool PinFeet() const { return _pinFeet; }
    void SetPinFeet(bool on) { _pinFeet = on; }

    void OnCreate() override;

protected:
    bool Ready() override;
    void OnSolve() override;

private:
    Ref<Humanoid> _humanoid;
    bool _pinFeet = true;
    std::array<IKEffector, static_cast<size_t>(BodyEffector::Count)> _effectors{};
};

}  // namespace Engine
