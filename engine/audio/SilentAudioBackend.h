#pragma once
// No sound, same timing: each voice runs its clip's clock at its pitch, ends after the clip's
// length (or wraps when looping). Driven by the frame time, so headless runs are deterministic.
// It can also mix what it would play (Render), and with a capture on it keeps that mix of every
// frame it is advanced by, for recordings of a run and for checking levels: the peak of a
// capture is the peak the speakers would get.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/IAudioBackend.h"
#include "engine/audio/Spatial.h"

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
    void SetListener(const glm::vec3& position, const glm::quat& rotation, float masterVolume) override;
    void Advance(double seconds) override;

    // Mixes the next `out.size() / channels` frames of every playing voice at `rate` into `out`
    // (overwritten, interleaved, not clamped) without moving the clocks. 1 or 2 channels.
    // Allocates nothing.
    void Render(std::span<float> out, int channels, int rate) const;

    // From now on every Advance appends its frames of the mix. Mono or stereo.
    void StartCapture(int rate, int channels);
    bool Capturing() const { return _captureRate > 0; }
    // The loudest sample of the capture so far, before any clamping (1 is full scale).
    float CapturePeak() const { return _capturePeak; }
    double CaptureSeconds() const;
    // 16-bit PCM WAV; samples beyond full scale are clamped in the file (the peak says so).
    bool WriteCapture(const std::string& path, std::string& outError) const;

private:
    struct Voice {
        bool playing = false;
        bool loop = false;
        double length = 0.0;
        double time = 0.0;
        float pitch = 1.0f;
        bool paused = false;
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
    };
    bool Valid(int voice) const { return voice >= 0 && voice < static_cast<int>(_voices.size()); }
    void AdvanceClocks(double seconds);
    void Capture(double seconds);

    std::vector<Voice> _voices;
    ListenerPose _listener;
    int _captureRate = 0;
    int _captureChannels = 1;
    double _captureOwed = 0.0;  // frames not yet captured (a fraction of one)
    std::vector<float> _captured;
    std::vector<float> _block;
    float _capturePeak = 0.0f;
};

}  // namespace Engine
