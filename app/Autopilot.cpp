/*
 * Plays by writing to the input system: a step placed before the Input phase steers the left stick
 * towards a random goal, turns the mouse and taps space. Goal, look and jump each have their own
 * timer in game time. That step captures this object, so it must stay alive while the world steps.
 */
#include "app/Autopilot.h"

#include <cmath>

#include "app/RunSummary.h"
#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"

namespace Sandbox {

Autopilot::Autopilot(Engine::World& world, uint64_t seed) : _world(world), _state(seed * 2654435761ull + 1) {
    world.AddStepBefore(Engine::LoopPhase::Input, {"Autopilot", [this] { Drive(); }});
}

// Its own generator: the autopilot must not shift the game's random sequence.
float Autopilot::Next01() {
    _state = _state * 6364136223846793005ull + 1442695040888963407ull;
    // The top 24 bits are used because the low bits of such a generator repeat quickly. Dividing
    // by 2^24 - 1 gives 0 to 1, both included.
    return static_cast<float>((_state >> 40) & 0xFFFFFF) / 16777215.0f;
}

glm::vec3 Autopilot::PlayerPosition() {
    if (!_player) _player = FindPlayerBody(_world);
    if (Engine::GameObject* p = _player.Get()) return p->GetTransform()->Position();
    return glm::vec3(0);
}

void Autopilot::Drive() {
    Engine::InputSystem* input = _world.Get<Engine::InputSystem>();
    if (!input) return;
    const double now = _world.GetClock().time;
    const glm::vec3 pos = PlayerPosition();
    // The time limit of 4 to 10 s gives up a goal that is blocked. Goals lie 4 to 18 units from
    // the world's origin, not from the player.
    if (now >= _nextGoal || glm::length(glm::vec2(_goal.x - pos.x, _goal.z - pos.z)) < 1.5f) {
        const float a = Next01() * 6.2831853f;
        const float r = 4.0f + Next01() * 14.0f;
        _goal = glm::vec3(std::cos(a) * r, 0, std::sin(a) * r);
        _nextGoal = now + 4.0 + Next01() * 6.0;
    }
    // Steer with the stick relative to the camera, as a thumb would.
    glm::vec3 toGoal = _goal - pos;
    toGoal.y = 0;
    glm::vec2 stick(0);
    if (glm::length(toGoal) > 0.5f) {
        glm::vec3 camForward(0, 0, 1), camRight(1, 0, 0);
        for (Engine::GameObject* go : _world.Objects())
            if (go && go->ActiveInHierarchy() && go->GetComponent("Camera")) {
                camForward = go->GetTransform()->Forward();
                camRight = go->GetTransform()->Right();
                break;
            }
        // Flattened before normalizing, so a tilted camera still steers at full strength.
        camForward.y = camRight.y = 0;
        const glm::vec3 d = glm::normalize(toGoal);
        stick = glm::vec2(glm::dot(d, Engine::Math::SafeNormalize(camRight)),
                          glm::dot(d, Engine::Math::SafeNormalize(camForward)));
        if (glm::length(stick) > 1e-3f) stick = glm::normalize(stick);
    }
    // Written every frame, zero included, so the stick returns to rest near the goal.
    input->SetValue("<Gamepad>/leftStick", stick, Engine::InputSource::Script);
    if (now >= _nextLook) {
        _lookSpeed = (Next01() - 0.5f) * 6.0f;
        _nextLook = now + 1.0 + Next01() * 3.0;
    }
    input->AddDelta("<Mouse>/delta", glm::vec2(_lookSpeed, 0), Engine::InputSource::Script);
    if (now >= _nextJump) {
        input->Press("<Keyboard>/space", Engine::InputSource::Script);
        input->Release("<Keyboard>/space", Engine::InputSource::Script);
        _nextJump = now + 2.0 + Next01() * 5.0;
    }
}

}  // namespace Sandbox
