#pragma once
// A background walker: it strolls between a list of points on its navigation agent, its walk
// blend following the agent's speed. One in five walks at the top speed.
#include <vector>

#include "engine/core/Core.h"

namespace Engine {
class AnimationPlayer;
class NavMeshAgent;
}  // namespace Engine

namespace Bots {

class WalkingBehaviour : public Engine::Behaviour {
    SANDBOX_REFLECT(WalkingBehaviour);

public:
    bool IsActive() const { return _isActive; }
    void ChooseDestination();

    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Ref<Engine::AnimationPlayer> _player;
    float _maxSpeed = 3.0f;
    float _walkSpeed = 1.5f;
    std::vector<Engine::Ref<Engine::Transform>> _possibleTargets;
    Engine::Ref<Engine::NavMeshAgent> _agent;
    bool _isActive = true;
};

}  // namespace Bots
