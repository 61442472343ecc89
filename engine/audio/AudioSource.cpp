/*
 * Drives the mixer on behalf of one scene object. The source keeps no voice of its own: Params()
 * takes a snapshot of its fields, Owner() packs its object handle into a 64-bit key, and the mixer
 * is given both, so a sound is tied to a key and not to a pointer. The setters store the raw value
 * and push a fresh snapshot to voices already sounding. Play and PlayOneShot must first pass
 * CanPlay; Stop has no such check and also serves OnDisable.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {

SANDBOX_DESCRIBE(AudioSource) {
    t.Field("_clip", &AudioSource::_clip)
        .Field("_volume", &AudioSource::_volume)
        .Field("_pitch", &AudioSource::_pitch)
        .Field("_loop", &AudioSource::_loop)
        .Field("_mute", &AudioSource::_mute)
        .Field("_playOnAwake", &AudioSource::_playOnAwake)
        .Field("_spatial", &AudioSource::_spatial)
        .Field("_minDistance", &AudioSource::_minDistance)
        .Field("_maxDistance", &AudioSource::_maxDistance)
        .Field("_group", &AudioSource::_group)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop);
}

AudioOwner AudioSource::Owner() const {
    const Handle h = GetHandle();
    // The cast comes before the shift, since shifting a 32-bit index by 32 is undefined. Index 5
    // with generation 2 packs to 0x0000000500000002. AudioSystem uses owner 0 for sounds without a
    // source.
    return (static_cast<AudioOwner>(h.index) << 32) | h.generation;
}

AudioSource* AudioSource::FromOwner(AudioOwner owner) {
    const Handle h{static_cast<uint32_t>(owner >> 32), static_cast<uint32_t>(owner & 0xFFFFFFFFu)};
    // Null when the handle no longer resolves or names another type; AudioSystem::Step then stops
    // that owner's voices.
    return dynamic_cast<AudioSource*>(Object::Resolve(h));
}

VoiceParams AudioSource::Params() const {
    VoiceParams p;
    // Limits are applied here and not in the setters, because reflection reaches the fields
    // directly. A stored volume of 1.5 still reads back as 1.5 but goes out as 1.
    p.volume = _mute ? 0.0f : std::clamp(_volume, 0.0f, 1.0f);
    p.pitch = _pitch;
    p.loop = _loop;
    p.spatial = _spatial;
    p.position = _spatial && GetGameObject() ? GetTransform()->Position() : glm::vec3(0.0f);
    p.minDistance = std::max(0.01f, _minDistance);
    // Compared with the minimum already raised above, so the range cannot be inverted: distances
    // 10 and 5 give 10 and 10.
    p.maxDistance = std::max(p.minDistance, _maxDistance);
    p.group = _group;
    return p;
}

void AudioSource::PushSettings() {
    if (AudioSystem* audio = GetWorld().Get<AudioSystem>()) audio->Mixer().UpdateOwner(Owner(), Params());
}

void AudioSource::SetVolume(float volume) {
    _volume = volume;
    PushSettings();
}
void AudioSource::SetPitch(float pitch) {
    _pitch = pitch;
    PushSettings();
}
void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    PushSettings();
}
void AudioSource::SetMute(bool mute) {
    _mute = mute;
    PushSettings();
}
void AudioSource::SetSpatial(bool spatial) {
    _spatial = spatial;
    PushSettings();
}
void AudioSource::SetGroup(AudioGroup group) {
    _group = group;
    PushSettings();
}
void AudioSource::SetDistances(float minDistance, float maxDistance) {
    _minDistance = minDistance;
    _maxDistance = maxDistance;
    PushSettings();
}

bool AudioSource::CanPlay(const char* what) {
    if (IsActiveAndEnabled()) return true;
    // Once per source: a playlist asks every frame and would flood the log.
    if (!_warnedDisabled) {
        _warnedDisabled = true;
        Log::Warning("AudioSource on {}: {} ignored, the source is disabled or inactive",
                     GetGameObject() ? GetGameObject()->Name() : std::string("?"), what);
    }
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    AudioSystem* audio = GetWorld().Get<AudioSystem>();
    if (!audio) return;
    // Without a clip, Play still silences what this owner was playing.
    if (!_clip) {
        audio->Mixer().Stop(Owner());
        return;
    }
    audio->Mixer().Play(Owner(), _clip, Params());
}

void AudioSource::Stop() {
    if (AudioSystem* audio = GetWorld().Get<AudioSystem>()) audio->Mixer().Stop(Owner());
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale, float pitchScale) {
    if (!clip) {
        Log::Warning("AudioSource on {}: PlayOneShot without a clip",
                     GetGameObject() ? GetGameObject()->Name() : std::string("?"));
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    if (AudioSystem* audio = GetWorld().Get<AudioSystem>())
        audio->Mixer().PlayOneShot(Owner(), clip, Params(), std::max(0.0f, volumeScale), pitchScale);
}

bool AudioSource::IsPlaying() const {
    AudioSystem* audio = GetWorld().Get<AudioSystem>();
    return audio && audio->Mixer().IsPlaying(Owner());
}

float AudioSource::GetTime() const {
    AudioSystem* audio = GetWorld().Get<AudioSystem>();
    return audio ? static_cast<float>(audio->Mixer().MainTime(Owner())) : 0.0f;
}

void AudioSource::OnEnable() {
    _warnedDisabled = false;
    // Runs on every enable, so a source with _playOnAwake starts its clip again each time it is
    // switched back on.
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace Engine
