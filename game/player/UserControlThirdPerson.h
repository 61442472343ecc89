#pragma once
// Turns the input actions into the puppet player's per-frame input state. Exactly one instance
// is the current player.
#include "engine/core/Core.h"
#include "game/input/GameControls.h"

class UserControlThirdPerson : public Engine::Behaviour {
    SANDBOX_REFLECT(UserControlThirdPerson);

public:
    struct State {
        glm::vec2 input{0};
        glm::vec3 move{0};
        glm::vec3 lookPos{0};
        bool crouch = false;
        bool jump = false;
        int actionIndex = 0;
    };

    // The player of `world` (each World has at most one).
    static UserControlThirdPerson* Player(Engine::World& world);

    bool walkByDefault = false;
    bool canCrouch = true;
    bool canJump = true;
    State state;
    Engine::Ref<Engine::Transform> cam;

    void JumpProcessed() { _isJumpProcessed = true; }
    bool IsJumpProcessed() const { return _isJumpProcessed; }

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void OnJumpDown(const Engine::InputAction::CallbackContext&);
    void OnJumpUp(const Engine::InputAction::CallbackContext&);
    Engine::Routine ClearJumpWhenProcessed();

    bool _isJumpProcessed = false;
    bool _subscribed = false;
    GameControls* _gameControls = nullptr;
};
