#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/audio/synth/SoundSynth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {
namespace {

// A recording of the run: SANDBOX_AUDIO_CAPTURE=file.wav mixes silently (mono, 22 kHz) and
// writes the mix when the World ends. Only the developer's own environment sets it.
const char* CapturePath() {
    const char* path = std::getenv("SANDBOX_AUDIO_CAPTURE");
    return path && *path ? path : nullptr;
}

std::unique_ptr<IAudioBackend> ChooseBackend(const World& world) {
    if (CapturePath()) {
        auto silent = std::make_unique<SilentAudioBackend>(AudioSystem::MaxVoices);
        silent->StartCapture(22050, 1);
        return silent;
    }
    if (world.Options().headless) return std::make_unique<SilentAudioBackend>(AudioSystem::MaxVoices);
    if (const char* mode = std::getenv("SANDBOX_AUDIO"); mode && std::string_view(mode) == "silent")
        return std::make_unique<SilentAudioBackend>(AudioSystem::MaxVoices);
    std::string error;
    if (auto device = OpenAlAudioBackend::Create(AudioSystem::MaxVoices, error)) return device;
    Log::Info("Audio: {}; playing silently", error);
    return std::make_unique<SilentAudioBackend>(AudioSystem::MaxVoices);
}

bool PrefetchAll(const World& world) { return !world.Options().headless || CapturePath(); }

// The built-in names list the effects first, then the music.
std::span<const std::string_view> Effects() {
    const auto all = SoundSynth::Names();
    return all.first(all.size() - SoundSynth::MusicNames().size());
}

}  // namespace

AudioSystem::AudioSystem(World& world) : _world(world), _mixer(std::make_unique<AudioMixer>(ChooseBackend(world))) {
    _listeners.reserve(4);
    // Headless runs (tests, benchmarks) make only what they load; a game is going to play all of
    // it, so every effect is made on worker threads from the start and the level's first
    // requests find them made (or wait only for the one still being made). The music follows
    // once the first frame is out (Step).
    if (PrefetchAll(world)) SoundLibrary::Prefetch(Effects());
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::AddLoopSteps(PlayerLoopSystem& loop) {
    // After every late update, so the camera (and its listener) is where this frame shows it.
    loop.InsertStepBefore(LoopPhase::Render,
                          {std::string(StepName), [this] { Step(_world.GetClock().unscaledDeltaTime); }},
                          LoopStep::EndOfFrameRoutines);
}

void AudioSystem::OnShutdown() {
    if (auto* silent = dynamic_cast<SilentAudioBackend*>(&_mixer->Backend()); silent && silent->Capturing())
        if (const char* path = CapturePath()) {
            std::string error;
            if (silent->WriteCapture(path, error))
                Log::Info("Audio: wrote {:.1f} s of the mix to {} (peak {:.3f} of full scale)",
                          silent->CaptureSeconds(), path, silent->CapturePeak());
            else Log::Error("Audio: could not write the recording to {}: {}", path, error);
        }
    _mixer->StopAll();
}

void AudioSystem::UseBackend(std::unique_ptr<IAudioBackend> backend) {
    if (!backend) return;
    _mixer->StopAll();
    auto mixer = std::make_unique<AudioMixer>(std::move(backend));
    // The player's volumes belong to the game, not to the device.
    for (int g = 0; g < AudioGroupCount; ++g)
        mixer->SetGroupVolume(static_cast<AudioGroup>(g), _mixer->GroupVolume(static_cast<AudioGroup>(g)));
    _mixer = std::move(mixer);
}

void AudioSystem::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const glm::vec3& position, float volume,
                                  float pitch) {
    if (!clip) return;
    VoiceParams p;
    p.spatial = true;
    p.position = position;
    _mixer->PlayOneShot(0, clip, p, std::max(0.0f, volume), pitch);
}

void AudioSystem::PlayClip2D(const std::shared_ptr<AudioClip>& clip, float volume, float pitch) {
    if (!clip) return;
    _mixer->PlayOneShot(0, clip, VoiceParams{}, std::max(0.0f, volume), pitch);
}

void AudioSystem::SetMasterVolume(float volume) { _masterVolume = std::clamp(volume, 0.0f, 1.0f); }

void AudioSystem::AddListener(AudioListener* listener) {
    RemoveListener(listener);
    _listeners.emplace_back(listener);
}

void AudioSystem::RemoveListener(AudioListener* listener) {
    std::erase_if(_listeners, [listener](const Ref<AudioListener>& l) { return !l || l.Get() == listener; });
}

AudioListener* AudioSystem::ActiveListener() const {
    for (auto it = _listeners.rbegin(); it != _listeners.rend(); ++it)
        if (AudioListener* l = it->Get()) return l;
    return nullptr;
}

void AudioSystem::Step(float unscaledDeltaTime) {
    if (!_musicAsked) {
        _musicAsked = true;
        if (PrefetchAll(_world)) SoundLibrary::Prefetch(SoundSynth::MusicNames());
    }
    if (AudioListener* listener = ActiveListener()) {
        const Transform* t = listener->GetTransform();
        _mixer->SetListener(t->Position(), t->Rotation(), _masterVolume);
    } else {
        _mixer->SetListener(glm::vec3(0.0f), glm::quat(1, 0, 0, 0), _masterVolume);
    }
    // 3D voices follow their sources; a source that vanished without being stopped is silenced.
    for (const MixerVoice& v : _mixer->Voices()) {
        if (!v.active || v.owner == 0) continue;
        AudioSource* source = AudioSource::FromOwner(v.owner);
        if (!source) {
            _mixer->Stop(v.owner);
            continue;
        }
        if (v.params.spatial && v.params.position != source->GetTransform()->Position())
            _mixer->UpdateOwner(v.owner, source->Params());
    }
    _mixer->Advance(unscaledDeltaTime);
}

}  // namespace Engine
