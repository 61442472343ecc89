/*
 * Plays one feedback at the end point of every ray its weapon announces. OnCreate finds the weapon
 * among the parents if none is set and subscribes OnRay, and OnDestroy undoes both the
 * subscription and the detached feedback object.
 */
#include "game/weapons/LaserShootEffect.h"

#include "engine/core/SettingCheck.h"
#include "engine/fx/FeedbackPlayer.h"
#include "game/weapons/AbstractWeapon.h"

using namespace Engine;

SANDBOX_DESCRIBE(LaserShootEffect) {
    t.Field("_hitscanWeapon", &LaserShootEffect::_hitscanWeapon).Field("_shootPlayer", &LaserShootEffect::_shootPlayer);
}

void LaserShootEffect::OnCreate() {
    const std::string where = SettingWhere(*this);
    if (!_hitscanWeapon) _hitscanWeapon = GetComponentInParent<AbstractWeapon>();
    if (FeedbackPlayer* player = _shootPlayer.Get()) {
        // Detached with its world placement kept, so that the weapon's movement does not drag a
        // playing effect along.
        if (player->GetGameObject() != GetGameObject()) player->GetTransform()->SetParent(nullptr, true);
    } else Log::Warning("{}: field _shootPlayer: no feedback to play at the rays' ends", where);
    if (AbstractWeapon* weapon = _hitscanWeapon.Get()) weapon->OnProjectileCasted.Add(this, &LaserShootEffect::OnRay);
    else Log::Warning("{}: field _hitscanWeapon: no weapon to follow", where);
}

void LaserShootEffect::OnDestroy() {
    if (AbstractWeapon* weapon = _hitscanWeapon.Get())
        weapon->OnProjectileCasted.Remove(this, &LaserShootEffect::OnRay);
    FeedbackPlayer* player = _shootPlayer.Get();
    // Once detached it no longer goes with this object, so it is removed by hand.
    if (player && player->GetGameObject() != GetGameObject()) Destroy(player->GetGameObject());
}

void LaserShootEffect::OnRay(glm::vec3, glm::vec3 to) {
    if (FeedbackPlayer* player = _shootPlayer.Get()) player->Play(to, 1.0f);
}
