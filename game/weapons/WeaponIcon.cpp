#include "game/weapons/WeaponIcon.h"

#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderFieldTraits.h"
#include "engine/render/Sprite.h"
#include "game/weapons/AbstractWeapon.h"

WeaponIcon WeaponIcon::Of(const AbstractWeapon& weapon) {
    // One sprite per name for the process: the pictures never change while the game runs, and a
    // missing one is reported once, not by every button that shows it.
    static std::map<std::string, WeaponIcon, std::less<>> cache;
    const std::string& name = weapon.InventoryName();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    WeaponIcon icon;
    std::string error;
    if (name.empty()) {
        Engine::Log::Warning("weapon '{}' has no InventoryName, so it has no icon", weapon.GetGameObject()->Name());
    } else if (auto texture = Engine::LoadTextureByName(std::string(Folder) + name + ".png", error)) {
        icon.sprite = Engine::Sprite::Create(texture);
        icon.isWide = texture->Width() > texture->Height() * 3 / 2;
    } else {
        Engine::Log::Warning("weapon '{}' has no icon: {}", name, error);
    }
    cache.emplace(name, icon);
    return icon;
}
