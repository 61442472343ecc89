#pragma once
// Two-bone limb IK (arm or leg): the end bone reaches IKPosition (blended by the position
// weight) and turns to IKRotation (by the rotation weight); the middle joint bends towards
// the bend goal when there is one, else the way it bends now. Bones come from the fields,
// or from a Humanoid and a limb name ("LeftArm", "RightArm", "LeftLeg", "RightLeg").
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/ik/IKSolver.h"

namespace Engine {

class Humanoid;
class Transform;

class LimbIK : public IKSolver {
    SANDBOX_REFLECT(LimbIK);

public:
    void SetBones(Transform* upper, Transform* lower, Transform* end);
    // Takes the limb's bones from a humanoid skeleton; false for an unknown limb name.
    bool SetLimb(Humanoid& humanoid, std::string_view limb);
    Transform* Upper() const { return _upper.Get(); }
    Transform* Lower() const { return _lower.Get(); }
    Transform* End() const { return _end.Get(); }

    // A target transform, when set, gives IKPosition and IKRotation every solve.
    void SetTarget(Transform* target) { _target = target; }
    const glm::vec3& IKPosition() const { return _position; }
    void SetIKPosition(const glm::vec3& p) { _position = p; }
    const glm::quat& IKRotation() const { return _rotation; }
    void SetIKRotation(const glm::quat& q) { _rotation = q; }
    float PositionWeight() const { return _positionWeight; }
    void SetPositionWeight(float w);
    float RotationWeight() const { return _rotationWeight; }
    void SetRotationWeight(float w);
    void SetBendGoal(Transform* goal, float weight = 1.0f) {
        _bendGoal = goal;
        _bendGoalWeight = weight;
    }

    void OnStart() override;

protected:
    bool Ready() override;
    void OnSolve() override;

private:
    Ref<Transform> _upper, _lower, _end;
    Ref<Humanoid> _humanoid;
    std::string _limb;
    Ref<Transform> _target;
    glm::vec3 _position{0};
    glm::quat _rotation{1, 0, 0, 0};
    float _positionWeight = 1.0f;
    float _rotationWeight = 0.0f;
    Ref<Transform> _bendGoal;
    float _bendGoalWeight = 1.0f;
    glm::vec3 _lastBend{0, 0, 1};
};

}  // namespace Engine
