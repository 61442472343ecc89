#pragma once
// No sound, same timing: each voice runs its clip's clock at its pitch, ends after the clip's
// length (or wraps when looping). Driven by the frame time, so headless runs are deterministic.
#include <vector>

#include "engine/audio/IAudioBackend.h"

namespace Engine {

class SilentAudioBackend final : public IAudioBackend {
public:
    explicit SilentAudioBackend(int maxVoices = 32);

    std::string_view Name() const override { return "silent"; }
    int MaxVoices() const override { return static_cast<int>(_voices.size()); }
    bool Start(int voice, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) override;
    void Update(int voice, const VoiceParams& params) override;
    void Stop(int voice) override;
    void SetPaused(int voice, bool paused) override;
    bool IsPlaying(int voice) const override;
    double Time(int voice) const override;
    void SetListener(const glm::vec3&, const glm::quat&, float) override {}
    void Advance(double seconds) override;

private:
    struct Voice {
        bool playing = false;
        bool loop = false;
        double length = 0.0;
        double time = 0.0;
        float pitch = 1.0f;
        bool paused = false;
    };
    bool Valid(int voice) const { return voice >= 0 && voice < static_cast<int>(_voices.size()); }
    std::vector<Voice> _voices;
};

}  // namespace Engine
