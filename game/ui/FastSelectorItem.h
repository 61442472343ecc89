#pragma once
// One slot of the quick bar: a weapon's icon on a background that is square, or twice as wide
// for a long gun. Its button creates the weapon at once (the bar only ever holds weapons the
// player has had in hand).
//   {"type": "FastSelectorItem", "Weapon": {"template": "templates/weapons/pistol.json"},
//    "_icon": {"ref": "Slot1/Icon"}, "_back": {"ref": "Slot1"}}
#include "engine/core/Core.h"

namespace Engine {
class Image;
class RectTransform;
}  // namespace Engine
class AbstractWeapon;

class FastSelectorItem : public Engine::Behaviour {
    SANDBOX_REFLECT(FastSelectorItem);

public:
    AbstractWeapon* Weapon() const;
    // The slot's background, which the bar lays out.
    Engine::RectTransform* Back() const;

    void SetupWeapon(AbstractWeapon* weapon);
    void ApplyWeapon();

    void OnCreate() override;

private:
    Engine::Ref<AbstractWeapon> _weapon;
    Engine::Ref<Engine::Image> _icon;
    Engine::Ref<Engine::RectTransform> _back;
};
