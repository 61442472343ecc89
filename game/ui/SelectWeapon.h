#pragma once
// One button of the weapon list. Opening the list (enabling the buttons) refreshes each one:
// the closed tint and no counter for a weapon with no uses left, the count of a consumable, and
// the selection mark on the weapon chosen last. A click changes the player's weapon when it is
// available and tells analytics either way.
//   {"type": "SelectWeapon", "_weapon": {"template": "templates/weapons/rifle.json"},
//    "_isDefaultAvailable": true, "_isConsumable": false, "_canBuild": false,
//    "_imageIco": {"ref": "Icon"}, "_counterField": {"ref": "Count"}, "_selectionImage": {"ref": "Mark"}}
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Core.h"

namespace Engine {
class Button;
class Image;
class Text;
}  // namespace Engine
namespace BuildingSystem {
class BuildingCreator;
}
class AbstractWeapon;

class SelectWeapon : public Engine::Behaviour {
    SANDBOX_REFLECT(SelectWeapon);

public:
    AbstractWeapon* Weapon() const;
    bool IsDefaultAvailable() const { return _isDefaultAvailable; }
    bool IsConsumable() const { return _isConsumable; }
    bool IsSelected() const;

    void Select();
    void Deselect();

    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void MarkSelected();

    Engine::Ref<AbstractWeapon> _weapon;
    bool _isDefaultAvailable = true;
    bool _isConsumable = false;
    bool _canBuild = false;
    Engine::Ref<Engine::Button> _button;
    Engine::Ref<Engine::Image> _imageIco;
    Engine::Ref<Engine::Text> _counterField;
    Engine::Color _closedColor{0.3f, 0.3f, 0.3f, 1.0f};
    Engine::Ref<Engine::Image> _selectionImage;
    Engine::Ref<BuildingSystem::BuildingCreator> _buildingCreator;
    std::vector<Engine::Ref<SelectWeapon>> _buttons;
};
