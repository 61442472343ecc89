/*
 * Plays the simple weapon-switch clip as a one-shot, and does nothing when the source or the clip
 * is missing. Both switch clips are reflected as fields.
 */
#include "game/effects/SWeapons.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"

namespace Effects {

SANDBOX_DESCRIBE(SWeapons) {
    t.Field("_source", &SWeapons::_source)
        .Field("_switchWeaponToolgun", &SWeapons::_switchWeaponToolgun)
        .Field("_switchWeaponSimple", &SWeapons::_switchWeaponSimple);
}

void SWeapons::PlaySwitchWeaponSimple() const {
    if (Engine::AudioSource* s = _source.Get(); s && _switchWeaponSimple) s->PlayOneShot(_switchWeaponSimple);
}

}  // namespace Effects
