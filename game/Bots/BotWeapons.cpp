/*
 * Picks one weapon model when the bot is created, hides the others and keeps the weapon found on
 * it for Shoot. If there is no model or no weapon, `_currentWeapon` stays null and Shoot does
 * nothing.
 */
#include "game/Bots/BotWeapons.h"

#include "engine/core/SettingCheck.h"
#include "game/weapons/AbstractHitscan.h"
#include "game/weapons/AbstractWeapon.h"

namespace Bots {

SANDBOX_DESCRIBE(BotWeapons) { t.Field("_weapons", &BotWeapons::_weapons).Method("Shoot", &BotWeapons::Shoot); }

AbstractWeapon* BotWeapons::CurrentWeapon() const { return _currentWeapon.Get(); }

void BotWeapons::OnCreate() {
    const std::string where = Engine::SettingWhere(*this);
    // Empty entries are left out before the draw, so they cannot be chosen. With three models left
    // the index is 0, 1 or 2.
    std::vector<Engine::GameObject*> models;
    for (const auto& w : _weapons)
        if (w) models.push_back(w.Get());
    if (models.empty()) {
        Engine::Log::Warning("{}: field _weapons: no weapon models; the bot shoots with empty hands", where);
        return;
    }
    Engine::GameObject* chosen = models[static_cast<size_t>(GetRandom().Range(0, static_cast<int>(models.size())))];
    for (Engine::GameObject* model : models) model->SetActive(model == chosen);
    AbstractWeapon* weapon = chosen->GetComponent<AbstractWeapon>();
    // The model itself is searched first, then its children, inactive ones included.
    if (!weapon) weapon = chosen->GetComponentInChildren<AbstractWeapon>(true);
    if (!weapon) {
        Engine::Log::Warning("{}: field _weapons: {} carries no weapon; the bot's shots show no firing", where,
                             chosen->GetTransform()->Path());
        return;
    }
    // The hit is the aggression's line test; the gun only shows its firing.
    if (auto* hitscan = dynamic_cast<AbstractHitscan*>(weapon)) hitscan->SetMuzzleOnly(true);
    _currentWeapon = weapon;
}

void BotWeapons::Shoot() {
    if (AbstractWeapon* weapon = _currentWeapon.Get()) weapon->HitStart();
}

}  // namespace Bots
