#pragma once
// Recoil: each shot kicks the hands back and up and the chest up by an amount scaled by the
// shot's magnitude, then the kick dies away. With a BodyIK it works through that solver's
// hand effectors (whenever it solves); without, it turns and reaches the bones itself.
#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ik/IKSolver.h"

namespace Engine {

class BodyIK;
class Humanoid;

class Recoil : public IKSolver {
    SANDBOX_REFLECT(Recoil);

public:
    void SetHumanoid(Humanoid* humanoid) { _humanoid = humanoid; }
    void SetBodyIK(BodyIK* solver);
    BodyIK* GetBodyIK() const;

    void Fire(float magnitude);
    // The kick's current strength (0 at rest).
    float Amount() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    bool Ready() override;
    void OnSolve() override;
    void Tick(float deltaTime) override;

private:
    void AddToBody(IKSolver& solver);
    glm::vec3 HandKick() const;

    Ref<Humanoid> _humanoid;
    Ref<BodyIK> _bodyIK;
    float _duration = 0.28f;
    float _rise = 0.04f;
    glm::vec3 _handOffset{0.0f, 0.025f, -0.07f};  // in the model's frame, per unit of magnitude
    float _handKick = 8.0f;                       // degrees the hands turn up
    float _spineKick = 3.0f;                      // degrees the chest turns up
    bool _twoHanded = true;
    float _magnitude = 0.0f;
    float _time = -1.0f;
    SubscriptionId _subscription = 0;
};

}  // namespace Engine
