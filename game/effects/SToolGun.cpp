/*
 * Plays the start and impact clips as one-shots on one source and runs the beam's loop on another,
 * so stopping the loop does not address the source of the one-shots. An unresolved source or
 * missing clip is skipped quietly.
 */
#include "game/effects/SToolGun.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"

namespace Effects {

SANDBOX_DESCRIBE(SToolGun) {
    t.Field("_source", &SToolGun::_source)
        .Field("_loopSource", &SToolGun::_loopSource)
        .Field("_startShoot", &SToolGun::_startShoot)
        .Field("_impact", &SToolGun::_impact);
}

void SToolGun::PlayStartShoot() const {
    if (Engine::AudioSource* s = _source.Get(); s && _startShoot) s->PlayOneShot(_startShoot);
}

void SToolGun::PlayLoop() const {
    // No clip is passed: the source plays its own.
    if (Engine::AudioSource* s = _loopSource.Get(); s && !s->IsPlaying()) s->Play();
}

void SToolGun::StopLoop() const {
    if (Engine::AudioSource* s = _loopSource.Get()) s->Stop();
}

void SToolGun::PlayImpact() const {
    if (Engine::AudioSource* s = _source.Get(); s && _impact) s->PlayOneShot(_impact);
}

}  // namespace Effects
