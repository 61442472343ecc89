#include "game/weapons/WeaponsModule.h"

#include "engine/core/Registry.h"
#include "game/player/IUpdateAfterIK.h"
#include "game/weapons/AbstractWeapon.h"
#include "game/weapons/AimPoser.h"

// Hitscan weapons and their companions.

// The controller and the weapon animation.
#include "game/weapons/CameraAimTarget.h"
#include "game/weapons/WeaponAnimationSystem.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponCycler.h"
#include "game/weapons/WeaponSocket.h"

// Projectiles and explosions.

// Character helpers.

namespace Game {

void RegisterWeaponsModule(Engine::Registry& r) {
    r.AddType<::AbstractWeapon>("AbstractWeapon");
    r.AddType<::AimPoser::Pose>("AimPose");
    r.AddType<::AimPoser>("AimPoser");

    // Hitscan weapons and their companions.

    // The controller and the weapon animation.
    r.AddType<::WeaponAnimationSystem>("WeaponAnimationSystem");
    r.AddType<::WeaponController>("WeaponController");
    r.AddType<::WeaponCycler>("WeaponCycler");
    r.AddType<::WeaponSocket>("WeaponSocket");
    r.AddType<::CameraAimTarget>("CameraAimTarget");

    // Projectiles and explosions.

    // Character helpers.
}

}  // namespace Game
