#pragma once
// Until the inventory exists: a key (Q) and the gamepad's north button (Y) switch the player to
// the next weapon of a list of templates, through the controller's one entry for weapon changes.
// It reads its own small action, so the game's action map keeps its twelve.
//   {"type": "WeaponCycler", "_controller": {"ref": "Character"}, "_equipFirst": true,
//    "_weapons": [{"template": "templates/weapons/pistol.json"}, ...]}
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/InputAction.h"

namespace Engine {
class InputActionAsset;
}
class AbstractWeapon;
class WeaponController;

class WeaponCycler : public Engine::Behaviour {
    SANDBOX_REFLECT(WeaponCycler);

public:
    WeaponCycler();
    ~WeaponCycler() override;

    // Changes to the next template of the list (after the last, the first again).
    void Next();
    // Index of the template changed to last; -1 before the first change.
    int Current() const { return _current; }
    int Count() const { return static_cast<int>(_weapons.size()); }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void Pressed(const Engine::InputAction::CallbackContext&);

    Engine::Ref<WeaponController> _controller;
    std::vector<Engine::Ref<AbstractWeapon>> _weapons;
    // Change to the first template at the first frame, so the player starts armed.
    bool _equipFirst = true;

    std::unique_ptr<Engine::InputActionAsset> _actions;
    int _current = -1;
};
