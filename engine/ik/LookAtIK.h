#pragma once
// Look-at IK: the spine bones turn by their shares (times the body weight), then the head
// turns the rest of the way (times the head weight) so its forward axis looks at the target.
// A target behind the character is followed less, by the clamp weights.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/ik/IKBone.h"
#include "engine/ik/IKSolver.h"

namespace Engine {

class Humanoid;
class Transform;

class LookAtIK : public IKSolver {
    SANDBOX_REFLECT(LookAtIK);

public:
    void SetSpine(std::vector<IKBone> spine) { _spine = std::move(spine); }
    void SetHead(Transform* head) { _head = head; }
    Transform* Head() const { return _head.Get(); }
    void SetupHumanoid(Humanoid& humanoid);

    void SetTarget(Transform* target) { _target = target; }
    const glm::vec3& IKPosition() const { return _position; }
    void SetIKPosition(const glm::vec3& p) { _position = p; }
    float BodyWeight() const { return _bodyWeight; }
    void SetBodyWeight(float w);
    float HeadWeight() const { return _headWeight; }
    void SetHeadWeight(float w);
    float ClampWeight() const { return _clampWeight; }
    void SetClampWeight(float w);

protected:
    bool Ready() override;
    void OnSolve() override;

private:
    std::vector<IKBone> _spine;
    Ref<Transform> _head;
    glm::vec3 _forwardAxis{0, 0, 1};
    Ref<Transform> _target;
    glm::vec3 _position{0, 1.6f, 10};
    float _bodyWeight = 0.5f;
    float _headWeight = 1.0f;
    float _clampWeight = 0.5f;
};

}  // namespace Engine
