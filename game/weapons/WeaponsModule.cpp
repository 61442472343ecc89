/*
 * Ties the weapon, projectile, item and character helper classes to the names under which content
 * refers to them. One function makes all the calls on the registry it is given and keeps no state
 * of its own. A class takes two edits here: its header among the includes, since AddType is a
 * template that needs the type, and a line in the function.
 */
#include "game/weapons/WeaponsModule.h"

#include "engine/core/Registry.h"
#include "game/player/IUpdateAfterIK.h"
#include "game/weapons/AbstractWeapon.h"
#include "game/weapons/AimPoser.h"

// Hitscan weapons and their companions.
#include "game/weapons/AIAimGun.h"
#include "game/weapons/AbstractHitscan.h"
#include "game/weapons/DecalCast.h"
#include "game/weapons/HitscanShotgun.h"
#include "game/weapons/HitscanWeapon.h"
#include "game/weapons/LaserProjectile.h"
#include "game/weapons/LaserShootEffect.h"
#include "game/weapons/RayMarker.h"
#include "game/weapons/ShootTracer.h"
#include "game/weapons/TracerProjectile.h"

// The controller and the weapon animation.
#include "game/weapons/CameraAimTarget.h"
#include "game/weapons/WeaponAnimationSystem.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponCycler.h"
#include "game/weapons/WeaponSocket.h"

// The tool gun and the inventory.
#include "game/weapons/Inventory.h"
#include "game/weapons/ToolGun.h"
#include "game/weapons/WeaponAudio.h"
#include "game/weapons/WeaponForOldController.h"

// Projectiles and explosions.
#include "game/weapons/Explosible.h"
#include "game/weapons/MineTrigger.h"
#include "game/weapons/Placeable.h"
#include "game/weapons/PooledParticles.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/TrickShotLineCustom.h"

// Placeable and throwable items.
#include "game/weapons/PlaceableCasterWeapon.h"
#include "game/weapons/QuickSlotCount.h"
#include "game/weapons/ThrowableCaster.h"
#include "game/weapons/WeaponStock.h"

// Character helpers.
#include "game/camera/Billboard.h"
#include "game/player/CharacterCenter.h"
#include "game/player/LinkPosition.h"
#include "game/player/StepAudioPlayer.h"
#include "game/ui/HudCrosshair.h"
#include "game/weapons/TargetDummy.h"

namespace Game {

// The leading :: starts each lookup at global scope, because this function sits in namespace Game
// while the component classes do not.
void RegisterWeaponsModule(Engine::Registry& r) {
    r.AddType<::AbstractWeapon>("AbstractWeapon");
    // A nested type gets a flat name of its own: the string is AimPose, not AimPoser::Pose.
    r.AddType<::AimPoser::Pose>("AimPose");
    r.AddType<::AimPoser>("AimPoser");

    // Hitscan weapons and their companions.
    r.AddType<::AbstractHitscan>("AbstractHitscan");
    r.AddType<::HitscanWeapon>("HitscanWeapon");
    r.AddType<::HitscanShotgun>("HitscanShotgun");
    r.AddType<::AIAimGun>("AIAimGun");
    r.AddType<::DecalCast>("DecalCast");
    r.AddType<::ShootTracer>("ShootTracer");
    r.AddType<::RayMarker>("RayMarker");
    r.AddType<::TracerProjectile>("TracerProjectile");
    r.AddType<::LaserProjectile>("LaserProjectile");
    r.AddType<::LaserShootEffect>("LaserShootEffect");

    // The controller and the weapon animation.
    r.AddType<::WeaponAnimationSystem>("WeaponAnimationSystem");
    r.AddType<::WeaponController>("WeaponController");
    // The string is what content writes as "type", as in {"type": "WeaponCycler"}. Renaming the
    // class in C++ leaves content working as long as the string stays; changing the string breaks
    // content that uses it.
    r.AddType<::WeaponCycler>("WeaponCycler");
    r.AddType<::WeaponSocket>("WeaponSocket");

    // The tool gun and the inventory.
    r.AddType<::ToolGun>("ToolGun");
    // WeaponCycler and WeaponStock reach this one through the world rather than by a reference in
    // content.
    r.AddType<::Inventory>("Inventory");
    r.AddType<::WeaponAudio>("WeaponAudio");
    r.AddType<::WeaponForOldController>("WeaponForOldController");
    // Its header is included with the controller group above, though it is registered here.
    r.AddType<::CameraAimTarget>("CameraAimTarget");

    // Projectiles and explosions.
    r.AddType<::Explosible>("Explosible");
    r.AddType<::MineTrigger>("MineTrigger");
    r.AddType<::Placeable>("Placeable");
    r.AddType<::PooledParticles>("PooledParticles");
    r.AddType<::Projectile>("Projectile");
    r.AddType<::TrickShotLineCustom>("TrickShotLineCustom");

    // Placeable and throwable items.
    r.AddType<::PlaceableCasterWeapon>("PlaceableCasterWeapon");
    r.AddType<::QuickSlotCount>("QuickSlotCount");
    r.AddType<::ThrowableCaster>("ThrowableCaster");
    // The element type of WeaponStock's _stock list. It has its own field description, apart from
    // the component's, so both are registered.
    r.AddType<::WeaponStock::Entry>("WeaponStockEntry");
    r.AddType<::WeaponStock>("WeaponStock");

    // Character helpers.
    r.AddType<::Billboard>("Billboard");
    // Most of this group lives outside the weapons folder, in the camera, player and ui folders,
    // but is registered here.
    r.AddType<::CharacterCenter>("CharacterCenter");
    r.AddType<::LinkPosition>("LinkPosition");
    r.AddType<::StepAudioPlayer>("StepAudioPlayer");
    r.AddType<::HudCrosshair>("HudCrosshair");
    r.AddType<::TargetDummy>("TargetDummy");
}

}  // namespace Game
