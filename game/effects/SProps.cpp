/*
 * Plays the creation clip as a one-shot on the source; an unresolved source or a missing clip
 * means silence, without a warning.
 */
#include "game/effects/SProps.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"

namespace Effects {

SANDBOX_DESCRIBE(SProps) { t.Field("_source", &SProps::_source).Field("_createProp", &SProps::_createProp); }

void SProps::PlayCreateProp() const {
    if (Engine::AudioSource* s = _source.Get(); s && _createProp) s->PlayOneShot(_createProp);
}

}  // namespace Effects
