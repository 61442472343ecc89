#pragma once
// Turns the input actions into what the player asks of the puppet body: its intent. Exactly one
// instance is the current player.
//
// CharacterIntent has one writer, this component: the jump button's presses in the input phase
// (the action callbacks), the move stick, the look point and crouch in its frame update. The
// locomotion (CharacterThirdPerson) reads it in its fixed steps and its frame update and never
// writes it; it keeps its own count of the jump presses it has used.
#include "engine/core/Core.h"
#include "game/input/GameControls.h"

struct CharacterIntent {
    // The move stick as read.
    glm::vec2 input{0};
    // Where to go, in world space: the stick turned by the camera onto the body's horizontal
    // plane, its length the stick's (halved when walking by default).
    glm::vec3 move{0};
    // The point the camera looks at, far ahead of the body: strafing faces it.
    glm::vec3 lookAt{0};
    bool crouch = false;
    // Jump presses so far. A count the locomotion compares with the presses it has used, so a
    // tap shorter than a physics step still jumps and a press made while the body cannot jump
    // waits for it.
    int jumpPresses = 0;
    // The jump button is down (since a counted press).
    bool jumpHeld = false;
    int actionIndex = 0;
};

class UserControlThirdPerson : public Engine::Behaviour {
    SANDBOX_REFLECT(UserControlThirdPerson);

public:
    // The player of `world` (each World has at most one).
    static UserControlThirdPerson* Player(Engine::World& world);

    bool walkByDefault = false;
    bool canCrouch = true;
    bool canJump = true;
    Engine::Ref<Engine::Transform> cam;

    const CharacterIntent& Intent() const { return _intent; }
    // While held (the flying camera has the sticks) the intent asks for no move and no jump; the
    // body stands where it is and turns to nothing new.
    void SetSteeringHeld(bool held);
    bool SteeringHeld() const { return _steeringHeld; }

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void OnJumpDown(const Engine::InputAction::CallbackContext&);
    void OnJumpUp(const Engine::InputAction::CallbackContext&);

    CharacterIntent _intent;
    bool _subscribed = false;
    bool _steeringHeld = false;
    GameControls* _gameControls = nullptr;
};
