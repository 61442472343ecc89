#pragma once
// A weapon's picture for the weapon list and the quick bar, drawn from its template by
// tools/levelgen/weapon_icons.py and looked up by the weapon's inventory name. A wide picture
// (a long gun) asks for a background twice as wide as it is high.
#include <memory>
#include <string_view>

namespace Engine {
class Sprite;
}
class AbstractWeapon;

struct WeaponIcon {
    std::shared_ptr<Engine::Sprite> sprite;  // null when the weapon has no picture
    bool isWide = false;

    static constexpr std::string_view Folder = "textures/icons/weapons/";
    // The picture of `weapon` (a template); a missing one is reported once and gives none.
    static WeaponIcon Of(const AbstractWeapon& weapon);
};
