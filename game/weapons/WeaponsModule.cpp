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

// Character helpers.
#include "game/camera/Billboard.h"
#include "game/player/CharacterCenter.h"
#include "game/player/LinkPosition.h"
#include "game/player/StepAudioPlayer.h"
#include "game/ui/HudCrosshair.h"
#include "game/weapons/TargetDummy.h"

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

    // Character helpers.
    r.AddType<::Billboard>("Billboard");
    r.AddType<::CharacterCenter>("CharacterCenter");
    r.AddType<::LinkPosition>("LinkPosition");
    r.AddType<::StepAudioPlayer>("StepAudioPlayer");
    r.AddType<::HudCrosshair>("HudCrosshair");
    r.AddType<::TargetDummy>("TargetDummy");
}

}  // namespace Game
