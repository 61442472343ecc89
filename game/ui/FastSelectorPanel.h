#pragma once
// The quick bar: a row of slots holding the weapons the player had in hand last. The first slot
// keeps what the scene gave it; the others fill from the left with each newly created weapon
// (the tool gun never takes one) and then recycle the slot used least recently. The row is
// centred, slots in order with `_gap` between them, each as wide as its background, and the bar
// takes the row's width. The number
// keys 1 to 9 press the slots; `_listKey` opens and closes the full weapon list. On a pad the
// d-pad's left and right take the weapon of the slot before or after the one in hand (unless a
// preview is being placed: they turn it then) and its up opens the list, whose menu navigation
// walks the weapons and whose back closes it.
//   {"type": "FastSelectorPanel", "_items": [{"ref": "Bar/Slot1"}, ...],
//    "_toolGun": {"template": "templates/weapons/toolgun.json"}, "_gap": 12,
//    "_weaponList": {"ref": "WeaponList"}, "_listKey": "i"}
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/InputActionAsset.h"

namespace Engine {
class Button;
class MenuNavigation;
}  // namespace Engine
class AbstractWeapon;
class FastSelectorItem;
class WeaponController;

class FastSelectorPanel : public Engine::Behaviour {
    SANDBOX_REFLECT(FastSelectorPanel);

public:
    void Add(AbstractWeapon* weaponTemplate);
    // Lays the slots out again.
    void PlaceItems();
    void ToggleWeaponList();
    // Takes the weapon of the filled slot `steps` away from the one in hand, wrapping round.
    void StepSlot(int steps);

    const std::vector<Engine::Ref<FastSelectorItem>>& Items() const { return _items; }
    // Slot indices from the least to the most recently used.
    const std::vector<int>& ChangeOrder() const { return _changeOrder; }
    // How many times a slot took a new weapon (a recency change alone redraws nothing).
    int Redraws() const { return _redraws; }

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Take(int index, AbstractWeapon* weaponTemplate);
    void Touch(int index);
    void PadUpdate();
    void ListBack();
    void ListAdjust(Engine::Button*, int direction);
    Engine::MenuNavigation* ListNavigation() const;

    std::vector<Engine::Ref<FastSelectorItem>> _items;
    Engine::Ref<AbstractWeapon> _toolGun;
    float _gap = 12.0f;
    Engine::Ref<Engine::GameObject> _weaponList;
    std::string _listKey;

    std::vector<int> _changeOrder;
    Engine::Ref<WeaponController> _controller;
    int _redraws = 0;
    int _listShortcut = -1;
    std::unique_ptr<Engine::InputActionAsset> _padActions;
    Engine::InputAction* _previous = nullptr;
    Engine::InputAction* _next = nullptr;
    Engine::InputAction* _list = nullptr;
};
