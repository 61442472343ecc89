#pragma once
// Aim IK: a chain of bones (spine, chest, arm...) turns, each by its share, until the aimed
// transform's axis (a weapon's barrel) points at the target. A few passes over the chain
// settle the turn even though turning a bone moves the aimed transform too. When the target
// swings behind the chain the weight is cut back by the clamp, so the body does not twist
// round to face backwards.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/ik/IKBone.h"
#include "engine/ik/IKSolver.h"

namespace Engine {

class Humanoid;
class Transform;

class AimIK : public IKSolver {
    SANDBOX_REFLECT(AimIK);

public:
    void SetBones(std::vector<IKBone> bones) { _bones = std::move(bones); }
    const std::vector<IKBone>& Bones() const { return _bones; }
    // The first bone of the chain (aim distances are measured from it).
    Transform* FirstBone() const;
    // Spine, chest and the right arm of a humanoid aim `aimed` (a weapon's muzzle).
    void SetupHumanoid(Humanoid& humanoid, Transform* aimed);

    Transform* AimTransform() const { return _aimTransform.Get(); }
    void SetAimTransform(Transform* aimed) { _aimTransform = aimed; }
    const glm::vec3& Axis() const { return _axis; }
    void SetAxis(const glm::vec3& localAxis);

    // A target transform, when set, gives IKPosition every solve.
    void SetTarget(Transform* target) { _target = target; }
    const glm::vec3& IKPosition() const { return _position; }
    void SetIKPosition(const glm::vec3& p) { _position = p; }

    int Iterations() const { return _iterations; }
    void SetIterations(int n) { _iterations = n < 1 ? 1 : n; }
    float ClampWeight() const { return _clampWeight; }
    void SetClampWeight(float w);

protected:
    bool Ready() override;
    void OnSolve() override;

private:
    std::vector<IKBone> _bones;
    Ref<Transform> _aimTransform;
    glm::vec3 _axis{0, 0, 1};
    Ref<Transform> _target;
    glm::vec3 _position{0, 0, 10};
    int _iterations = 4;
    float _clampWeight = 0.1f;
};

}  // namespace Engine
