#pragma once
// Moves the hands of a BodyIK by fixed offsets (in a space transform's frame, the model's by
// default) whenever that solver solves: a held weapon sits a little further out or higher
// than the animation has it.
#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ik/IKSolver.h"

namespace Engine {

class BodyIK;
class Transform;

class HandOffset : public IKSolver {
    SANDBOX_REFLECT(HandOffset);

public:
    void SetBodyIK(BodyIK* solver);
    void SetOffsets(const glm::vec3& left, const glm::vec3& right) {
        _leftOffset = left;
        _rightOffset = right;
    }
    void SetSpace(Transform* space) { _space = space; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    bool Ready() override { return static_cast<bool>(_bodyIK); }
    // The offsets go in with the body solver's own solve.
    void OnSolve() override {}

private:
    void AddToBody(IKSolver& solver);

    Ref<BodyIK> _bodyIK;
    Ref<Transform> _space;
    glm::vec3 _leftOffset{0};
    glm::vec3 _rightOffset{0};
    SubscriptionId _subscription = 0;
};

}  // namespace Engine
