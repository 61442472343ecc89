#include "game/weapons/WeaponsModule.h"

#include "engine/core/Registry.h"
#include "game/player/IUpdateAfterIK.h"
#include "game/weapons/AbstractWeapon.h"
#include "game/weapons/AimPoser.h"

// Hitscan weapons and their companions.

// The controller and the weapon animation.
#include "game/weapons/WeaponAnimationSystem.h"
#include "game/weapons/WeaponController.h"

// Projectiles and explosions.
#include "game/weapons/Explosible.h"
#include "game/weapons/MineTrigger.h"
#include "game/weapons/Placeable.h"
#include "game/weapons/PooledParticles.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/TrickShotLineCustom.h"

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

    // Projectiles and explosions.
    r.AddType<::Explosible>("Explosible");
    r.AddType<::MineTrigger>("MineTrigger");
    r.AddType<::Placeable>("Placeable");
    r.AddType<::PooledParticles>("PooledParticles");
    r.AddType<::Projectile>("Projectile");
    r.AddType<::TrickShotLineCustom>("TrickShotLineCustom");

    // Character helpers.
}

}  // namespace Game
