#pragma once
// The World's sound: owns the mixer and its backend (OpenAL on a device; silent when headless,
// when no device opens, or with SANDBOX_AUDIO=silent), follows the listener and the 3D
// sources at the start of the render phase, and runs the playback clock on unscaled frame time (a
// paused game still hears its music, and headless runs time sounds deterministically).
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"

namespace Engine {

class AudioClip;
class AudioListener;
class World;

class AudioSystem final : public Subsystem {
public:
    static constexpr int MaxVoices = 32;
    static constexpr std::string_view StepName = "Audio";

    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    void AddLoopSteps(PlayerLoopSystem& loop) override;
    void OnShutdown() override;

    AudioMixer& Mixer() { return *_mixer; }
    std::string_view BackendName() const { return _mixer->Backend().Name(); }
    // Replaces the backend; everything playing stops (tests, the options screen).
    void UseBackend(std::unique_ptr<IAudioBackend> backend);

    // A sound with no source: 3D at `position`, or 2D.
    void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const glm::vec3& position, float volume = 1.0f,
                         float pitch = 1.0f);
    void PlayClip2D(const std::shared_ptr<AudioClip>& clip, float volume = 1.0f, float pitch = 1.0f);

    float MasterVolume() const { return _masterVolume; }
    void SetMasterVolume(float volume);

    // AudioListener components report themselves here; the most recently enabled one hears.
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);
    AudioListener* ActiveListener() const;

    // The end-of-frame step: listener and 3D placement, then the playback clock.
    void Step(float unscaledDeltaTime);

private:
    World& _world;
    std::unique_ptr<AudioMixer> _mixer;
    std::vector<Ref<AudioListener>> _listeners;
    float _masterVolume = 1.0f;
    // The music is asked for at the end of the first frame: nobody hears it before, and on a
    // machine with few cores its render (or its read from the cache) would hold up that frame.
    bool _musicAsked = false;
};

}  // namespace Engine
