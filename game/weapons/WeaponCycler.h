#pragma once
// A key (Q) and the gamepad's north button (Y) switch the player to the next weapon. In a level
// with an inventory the weapons are the inventory's list, in its order, stepping on from the
// weapon chosen last and passing over those with no uses left, so the key, the weapon list and
// the quick bar never disagree; the cycler's own `_weapons` serve levels without one (tests, a
// bare arena). Every change goes through the controller's one entry for weapon changes. It reads
// its own small action, so the game's action map keeps its twelve.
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
    // Index of the weapon changed to last (in the list in use); -1 before the first change.
    int Current() const { return _current; }
    int Count() const;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    // The templates of the list in use: the inventory's when the level has one.
    std::vector<AbstractWeapon*> List() const;
    void Pressed(const Engine::InputAction::CallbackContext&);

    Engine::Ref<WeaponController> _controller;
    std::vector<Engine::Ref<AbstractWeapon>> _weapons;
    // Change to the first template at the first frame, so the player starts armed.
    bool _equipFirst = true;

    std::unique_ptr<Engine::InputActionAsset> _actions;
    int _current = -1;
};
