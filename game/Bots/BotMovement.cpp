#include "game/Bots/BotMovement.h"

#include "engine/core/SettingCheck.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "game/Bots/AttentionPoint.h"
#include "game/Bots/AttentionPoints.h"

namespace Bots {
namespace {
// A level without attention points is said once, not once per bot and frame.
struct NoPointsWarning {
    bool said = false;
};
}  // namespace

SANDBOX_DESCRIBE(BotMovement) {
    t.Method("Jump", &BotMovement::Jump)
        .Method("ChangeDirection", &BotMovement::ChangeDirection)
        .Method("ReverseDirection", &BotMovement::ReverseDirection);
}

Engine::NavMeshAgent* BotMovement::Agent() const { return _agent.Get(); }

void BotMovement::OnCreate() {
    _agent = GetComponent<Engine::NavMeshAgent>();
    if (!_agent)
        Engine::Log::Warning("{}: component BotMovement: no NavMeshAgent on this object; the bot stands",
                             Engine::SettingWhere(*this));
}

void BotMovement::OnStart() {
    // The agent holds a destination from the start and walks once the brain gives it a speed.
    ChangeDirection();
    _moveDirection = GetTransform()->Forward();
}

void BotMovement::Activate() {
    if (!_agent) return;
    _agent->SetEnabled(true);
    // Back from the ragdoll, the object is where it followed the lying hips, below the floor; it
    // goes back onto the mesh now, not at the next crowd step, so a knock-down in between does
    // not start the ragdoll under the ground.
    if (_agent->IsOnNavMesh()) _agent->Warp(GetTransform()->Position());
}

void BotMovement::Deactivate() {
    if (_agent) _agent->SetEnabled(false);
}

void BotMovement::SetSpeed(float speed) {
    if (_agent) _agent->SetSpeed(speed);
}

void BotMovement::Move() {
    if (!_agent) return;
    // A bot that had no point to go to at its first frame (the level's set came later) gets one.
    if (!_agent->HasDestination() || glm::distance(GetTransform()->Position(), _agent->Destination()) <= ArriveDistance)
        ChangeDirection();
}

void BotMovement::MoveTo(const Engine::Transform& target) {
    if (_agent) _agent->SetDestination(target.Position());
}

void BotMovement::ChangeDirection() {
    if (!_agent) return;
    AttentionPoints* set = AttentionPoints::Navigation(GetWorld());
    if (!set || set->Points().empty()) {
        bool& said = GetWorld().Local<NoPointsWarning>().said;
        if (!said)
            Engine::Log::Warning(
                "{}: component BotMovement: the level has no enabled AttentionPoints with a point; "
                "wandering bots stand",
                Engine::SettingWhere(*this));
        said = true;
        return;
    }
    const auto& points = set->Points();
    // A point removed since the set gathered it still takes its draw; the bot keeps its way.
    if (AttentionPoint* point = points[static_cast<size_t>(GetRandom().Range(0, static_cast<int>(points.size())))])
        _agent->SetDestination(point->GetTransform()->Position());
}

void BotMovement::ReverseDirection() {
    const Engine::Transform* t = GetTransform();
    switch (GetRandom().Range(0, 3)) {
        case 0: _moveDirection = t->Right(); break;
        case 1: _moveDirection = -t->Right(); break;
        default: _moveDirection = -t->Forward(); break;
    }
    // The navigation mesh runs through barriers, so the path the agent holds leads straight back
    // into the one just met: the bot walks off along the new heading instead, and wanders on
    // from there once it arrives.
    if (!_agent || !_agent->IsActiveAndEnabled()) return;
    const Engine::NavSystem* nav = GetWorld().Get<Engine::NavSystem>();
    glm::vec3 onMesh;
    if (nav && nav->Mesh().FindNearest(t->Position() + _moveDirection * ReverseDistance, {1.0f, 2.0f, 1.0f}, onMesh))
        _agent->SetDestination(onMesh);
}

void BotMovement::Jump() {
    if (_isJumped) return;
    _isJumped = true;
    OnJump.Invoke();
}

}  // namespace Bots
