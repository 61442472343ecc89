#pragma once
// Sound on the device through OpenAL Soft: one AL source per voice, one AL buffer per clip
// (uploaded on first play, released once the clip is gone and nothing plays it).
// Create() answers null when there is no device, and the caller falls back to silence.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/IAudioBackend.h"

namespace Engine {

class OpenAlAudioBackend final : public IAudioBackend {
public:
    // Null (with the reason in `outError`) when no device or context can be opened.
    static std::unique_ptr<OpenAlAudioBackend> Create(int maxVoices, std::string& outError);
    ~OpenAlAudioBackend() override;

    std::string_view Name() const override { return "openal"; }
    int MaxVoices() const override { return static_cast<int>(_sources.size()); }
    bool Start(int voice, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) override;
    void Update(int voice, const VoiceParams& params) override;
    void Stop(int voice) override;
    void SetPaused(int voice, bool paused) override;
    bool IsPlaying(int voice) const override;
    double Time(int voice) const override;
    void SetListener(const glm::vec3& position, const glm::quat& rotation, float masterVolume) override;
    void Advance(double) override {}

private:
    OpenAlAudioBackend() = default;
    struct CachedBuffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned int buffer = 0;
    };
    unsigned int BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void ReleaseUnusedBuffers();
    bool Valid(int voice) const { return voice >= 0 && voice < static_cast<int>(_sources.size()); }

    void* _device = nullptr;
    void* _context = nullptr;
    std::vector<unsigned int> _sources;
    std::vector<std::shared_ptr<const AudioClip>> _playing;  // keeps each voice's clip alive
    std::unordered_map<uint64_t, CachedBuffer> _buffers;
};

}  // namespace Engine
