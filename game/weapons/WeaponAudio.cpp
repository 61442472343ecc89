/*
 * Ties a weapon's shot event to a sound source on which the clip is played; a missing weapon,
 * source or clip means silence.
 */
#include "game/weapons/WeaponAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SettingCheck.h"
#include "game/weapons/AbstractWeapon.h"

using namespace Engine;

SANDBOX_DESCRIBE(WeaponAudio) {
    t.Field("_shootClip", &WeaponAudio::_shootClip).Field("_source", &WeaponAudio::_source);
}

void WeaponAudio::OnCreate() {
    _weapon = GetComponent<AbstractWeapon>();
    if (!_source) _source = GetComponent<AudioSource>();
    if (!_weapon) Log::Warning("{}: no weapon on this object; no shot sound plays", SettingWhere(*this));
    if (!_source) Log::Warning("{}: field _source: no sound source; no shot sound plays", SettingWhere(*this));
}

// Added on enable and removed on disable, so a switched-off component stays silent and switching
// it on again does not double the sound.
void WeaponAudio::OnEnable() {
    if (AbstractWeapon* weapon = _weapon.Get()) weapon->OnShoot.Add(this, &WeaponAudio::Shot);
}

void WeaponAudio::OnDisable() {
    if (AbstractWeapon* weapon = _weapon.Get()) weapon->OnShoot.Remove(this, &WeaponAudio::Shot);
}

void WeaponAudio::Shot(glm::vec3, glm::quat) {
    // Both are looked up at each shot, so a source destroyed meanwhile is simply skipped.
    if (AudioSource* source = _source.Get())
        if (_shootClip) source->PlayOneShot(_shootClip);
}
