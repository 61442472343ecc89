#pragma once
// The game's one action map: twelve actions of the map "Player", built from a description that
// is compiled into the program. Each World has two instances (InputProvider::GameControls and
// Controls::GameControls); each keeps its own phases and callbacks.
#include <array>
#include <memory>
#include <span>

#include "engine/input/InputAction.h"
#include "engine/input/InputActionAsset.h"

class GameControls {
public:
    // Reads the devices of `system` (a World's input system); null leaves it unattached.
    explicit GameControls(Engine::InputSystem* system);
    ~GameControls();
    GameControls(const GameControls&) = delete;
    GameControls& operator=(const GameControls&) = delete;

    void Enable();
    void Disable();
    // Enumerating yields the set's actions.
    std::span<Engine::InputAction* const> Actions() const { return _asset->Actions(); }
    Engine::InputActionAsset& GetAsset() const { return *_asset; }

    // A light view over the instance with the actions the game reads.
    struct PlayerActions {
        GameControls* owner;
        Engine::InputAction& Move() const { return *owner->_move; }
        Engine::InputAction& Jump() const { return *owner->_jump; }
        Engine::InputAction& Fly() const { return *owner->_fly; }
        Engine::InputAction& Hit() const { return *owner->_hit; }
        Engine::InputAction& Position() const { return *owner->_position; }
        Engine::InputAction& Click() const { return *owner->_click; }
        Engine::InputAction& SecondaryClick() const { return *owner->_secondaryClick; }
        Engine::InputAction& Scroll() const { return *owner->_scroll; }
        Engine::InputAction& Mouse() const { return *owner->_mouse; }
        Engine::InputAction& ViewToggle() const { return *owner->_viewToggle; }
        Engine::InputAction& AimMode() const { return *owner->_aimMode; }
        Engine::InputAction& Build() const { return *owner->_build; }
    };
    PlayerActions Player() { return {this}; }

    // The compiled-in description ("GameControls").
    static std::shared_ptr<const Engine::InputActionDescription> Description();

private:
    std::unique_ptr<Engine::InputActionAsset> _asset;
    Engine::InputAction *_move, *_jump, *_fly, *_hit, *_position, *_click, *_secondaryClick, *_scroll, *_mouse,
        *_viewToggle, *_aimMode, *_build;
};
