#pragma once
// Moves a bot through its navigation agent: wander destinations among the level's attention
// points, following a target, the heading vector and the one jump of a bot's life.
#include "engine/core/Core.h"

namespace Engine {
class NavMeshAgent;
}  // namespace Engine

namespace Bots {

class BotMovement : public Engine::Behaviour {
    SANDBOX_REFLECT(BotMovement);

public:
    static constexpr float ArriveDistance = 1.0f;
    // How far along its new heading a reversing bot walks before it wanders on.
    static constexpr float ReverseDistance = 4.0f;

    const glm::vec3& MoveDirection() const { return _moveDirection; }
    bool IsJumped() const { return _isJumped; }
    Engine::Event<> OnJump;

    Engine::NavMeshAgent* Agent() const;
    void Activate();
    void Deactivate();
    void SetSpeed(float speed);
    // Every frame while walking or running: within 1 unit of the destination, pick another.
    void Move();
    void MoveTo(const Engine::Transform& target);
    void ChangeDirection();
    void ReverseDirection();
    void Jump();

    void OnCreate() override;
    void OnStart() override;

private:
    Engine::Ref<Engine::NavMeshAgent> _agent;
    glm::vec3 _moveDirection{0.0f, 0.0f, 1.0f};
    bool _isJumped = false;
};

}  // namespace Bots
