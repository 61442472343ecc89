/*
 * Plays one random clip for a footstep, with its volume and pitch set by the surface below the
 * object. Play starts the cooldown and OnUpdate drains it, so steps sound again only while the
 * component is being updated. The audio source found in OnCreate is preferred; when there is none,
 * the clip goes to the audio system at the object's position.
 */
#include "game/player/StepAudioPlayer.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/effects/StepSurface.h"

SANDBOX_DESCRIBE(StepAudioPlayer) {
    t.Field("_stepSound", &StepAudioPlayer::_stepSound)
        .Field("_cooldown", &StepAudioPlayer::_cooldown)
        .Field("_pitch", &StepAudioPlayer::_pitch)
        .Method("Play", &StepAudioPlayer::Play);
}

void StepAudioPlayer::OnCreate() {
    _source = GetComponent<Engine::AudioSource>();
    if (!_source)
        Engine::Log::Warning("StepAudioPlayer on '{}': no AudioSource on its object; steps sound where it stands",
                             GetTransform()->Path());
}

void StepAudioPlayer::Play() {
    if (_cooldown > 0.0f) return;
    // Set before the clip checks, so a step with an empty list or a null clip uses up the cooldown
    // too.
    _cooldown = 1.0f;
    if (_stepSound.empty()) {
        if (!_warned)
            Engine::Log::Warning("StepAudioPlayer on '{}': _stepSound holds no clips; its steps are silent",
                                 GetTransform()->Path());
        // The flag outlives the cooldown, so an empty list is logged once and not at each step.
        _warned = true;
        return;
    }
    const auto& clip = _stepSound[static_cast<size_t>(GetRandom().Range(0, static_cast<int>(_stepSound.size())))];
    if (!clip) return;  // the loader already named the missing file
    // The same step at a slightly different pitch each time keeps three clips from sounding
    // like three clips.
    const float pitch =
        _pitch.x == _pitch.y ? _pitch.x : GetRandom().Range(std::min(_pitch.x, _pitch.y), std::max(_pitch.x, _pitch.y));
    const Effects::StepTone tone = Effects::StepSurface::ToneBelow(GetWorld(), GetTransform()->Position());
    // The two pitches multiply: a random 1.1 on a surface with 0.9 plays at 0.99.
    if (Engine::AudioSource* source = _source.Get()) source->PlayOneShot(clip, tone.volume, pitch * tone.pitch);
    else if (Engine::AudioSystem* audio = GetWorld().Get<Engine::AudioSystem>())
        audio->PlayClipAtPoint(clip, GetTransform()->Position(), tone.volume, pitch * tone.pitch);
}

void StepAudioPlayer::OnUpdate() {
    // Twice the frame time: a step lasts at least half a second.
    if (_cooldown > 0.0f) _cooldown -= 2.0f * GetClock().DeltaTime();
}
