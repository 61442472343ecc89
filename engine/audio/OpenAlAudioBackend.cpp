/*
 * Plays voices on an OpenAL device, one source per voice slot. Create opens the device and
 * context, then generates sources until it has enough or the device refuses; the number obtained
 * is what MaxVoices reports. Start frees the slot's source, fetches the clip's buffer from a cache
 * keyed by clip id, applies the parameters and plays. _playing holds strong references and the
 * cache weak ones, so an expired entry marks a buffer that can go. The AL calls act on the current
 * context, so the one Create sets must stay current.
 */
#include "engine/audio/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

// Our world is left-handed (+Z forward); OpenAL's is right-handed. Mirroring Z keeps left on
// the left speaker.
void ToAl(const glm::vec3& v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

ALCdevice* Device(void* d) { return static_cast<ALCdevice*>(d); }

}  // namespace

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Create(int maxVoices, std::string& outError) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        outError = "no audio device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        outError = "the audio device refused a context";
        return nullptr;
    }
    // Once the two pointers are stored the object owns device and context, so the early return
    // below closes them through the destructor.
    std::unique_ptr<OpenAlAudioBackend> backend(new OpenAlAudioBackend());
    backend->_device = device;
    backend->_context = context;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.0f);  // nothing reports velocities; a stale one would detune sounds
    for (int i = 0; i < maxVoices; ++i) {
        ALuint source = 0;
        // Clears any earlier error, so the check after alGenSources reports on that call alone.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;  // the device has fewer voices; use what it gave
        backend->_sources.push_back(source);
    }
    if (backend->_sources.empty()) {
        outError = "the audio device has no voices";
        return nullptr;
    }
    // Same length as _sources, so one Valid() check covers an index into either.
    backend->_playing.resize(backend->_sources.size());
    return backend;
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    if (!_context) return;
    // Teardown order matters: a buffer attached to a source cannot be deleted, so sources let go
    // of theirs first. The context must stop being current before it is destroyed, and the device
    // closes last.
    for (ALuint s : _sources) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
    }
    if (!_sources.empty()) alDeleteSources(static_cast<ALsizei>(_sources.size()), _sources.data());
    for (auto& [id, cached] : _buffers) alDeleteBuffers(1, &cached.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(_context));
    alcCloseDevice(Device(_device));
}

// Returns the clip's AL buffer, uploading it on first use, or 0 on failure. Failures are not
// cached, so the next Start with that clip tries again and logs again.
unsigned int OpenAlAudioBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = _buffers.find(clip->Id());
    if (it != _buffers.end()) return it->second.buffer;
    if (clip->Channels() > 2) {
        Log::Warning("Sound {} has {} channels; only mono and stereo play", clip->Name(), clip->Channels());
        return 0;
    }
    // 64 is the point where sweeping begins, not a limit: if all 64 clips are still alive, the
    // cache grows to 65 and sweeps again at the next new clip.
    if (_buffers.size() >= 64) ReleaseUnusedBuffers();
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    const ALenum format = clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes: one second of stereo at 44100 Hz is 88200 samples, or 176400 bytes.
    // OpenAL copies the data during the call.
    alBufferData(buffer, format, clip->Pcm().data(), static_cast<ALsizei>(clip->Pcm().size() * sizeof(int16_t)),
                 clip->Frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        Log::Warning("Sound {} could not be uploaded to the audio device", clip->Name());
        return 0;
    }
    _buffers[clip->Id()] = {clip, buffer};
    return buffer;
}

void OpenAlAudioBackend::ReleaseUnusedBuffers() {
    for (auto it = _buffers.begin(); it != _buffers.end();) {
        // A voice holds its clip, so an expired clip is certainly not attached to a source.
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = _buffers.erase(it);
        } else {
            ++it;
        }
    }
}

bool OpenAlAudioBackend::Start(int voice, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) {
    if (!Valid(voice) || !clip || clip->Samples() == 0) return false;
    const ALuint source = _sources[static_cast<size_t>(voice)];
    // OpenAL rejects a buffer change on a playing or paused source, so the stop must come first.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    const ALuint buffer = BufferFor(clip);
    if (!buffer) return false;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    // Replacing the entry may free the previous clip, which is fine by now because the source has
    // already let go of its buffer.
    _playing[static_cast<size_t>(voice)] = clip;
    // Set before playing, so the first samples already have the right gain and position.
    Update(voice, params);
    alSourcePlay(source);
    return true;
}

void OpenAlAudioBackend::Update(int voice, const VoiceParams& params) {
    if (!Valid(voice)) return;
    const ALuint source = _sources[static_cast<size_t>(voice)];
    alSourcef(source, AL_GAIN, std::max(0.0f, params.volume));
    alSourcef(source, AL_PITCH, std::clamp(params.pitch, 0.01f, 4.0f));
    alSourcei(source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
    // Both branches set the relative flag, position and rolloff, because a source keeps its old
    // values when a slot is reused or switches mode. With the inverse model and rolloff 1, a
    // minimum distance of 1 gives a gain of 1/4 at distance 4. OpenAL places mono buffers only;
    // stereo ones play unplaced.
    if (params.spatial) {
        float p[3];
        ToAl(params.position, p);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcefv(source, AL_POSITION, p);
        alSourcef(source, AL_REFERENCE_DISTANCE, std::max(0.01f, params.minDistance));
        alSourcef(source, AL_MAX_DISTANCE, std::max(params.minDistance, params.maxDistance));
        alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        // Sits exactly on the listener with no rolloff, so the sound is neither panned nor
        // attenuated.
        const float zero[3] = {0, 0, 0};
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcefv(source, AL_POSITION, zero);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    }
}

void OpenAlAudioBackend::Stop(int voice) {
    if (!Valid(voice)) return;
    const ALuint source = _sources[static_cast<size_t>(voice)];
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    // The buffer stays cached for the next play; only this slot's hold on the clip ends.
    _playing[static_cast<size_t>(voice)].reset();
}

void OpenAlAudioBackend::SetPaused(int voice, bool paused) {
    if (!Valid(voice) || !_playing[static_cast<size_t>(voice)]) return;
    const ALuint source = _sources[static_cast<size_t>(voice)];
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // The state is checked because alSourcePlay on a playing or stopped source would start the
    // clip from the beginning; only a paused one resumes in place.
    if (paused && state == AL_PLAYING) alSourcePause(source);
    else if (!paused && state == AL_PAUSED) alSourcePlay(source);
}

bool OpenAlAudioBackend::IsPlaying(int voice) const {
    // A clip that ran out still sits in _playing until Stop or the next Start, so the source state
    // below decides.
    if (!Valid(voice) || !_playing[static_cast<size_t>(voice)]) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(_sources[static_cast<size_t>(voice)], AL_SOURCE_STATE, &state);
    // A paused voice still holds its sound: it is not finished.
    return state == AL_PLAYING || state == AL_INITIAL || state == AL_PAUSED;
}

double OpenAlAudioBackend::Time(int voice) const {
    if (!Valid(voice)) return 0.0;
    ALfloat seconds = 0.0f;
    alGetSourcef(_sources[static_cast<size_t>(voice)], AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlAudioBackend::SetListener(const glm::vec3& position, const glm::quat& rotation, float masterVolume) {
    float p[3], f[3], u[3];
    ToAl(position, p);
    // Forward and up are rotated in our axes and then mirrored. With no rotation they become (0,
    // 0, -1) and (0, 1, 0), which is OpenAL's own default orientation.
    ToAl(rotation * glm::vec3(0, 0, 1), f);
    ToAl(rotation * glm::vec3(0, 1, 0), u);
    const float orientation[6] = {f[0], f[1], f[2], u[0], u[1], u[2]};
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, std::max(0.0f, masterVolume));
}

}  // namespace Engine
