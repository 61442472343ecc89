#pragma once
// What the mixer needs from a sound output: a fixed number of voices that each play one clip.
// The OpenAL backend plays them on the device; the silent backend only keeps their clocks,
// so headless runs and machines without sound behave exactly the same to game code.
#include <cstdint>
#include <memory>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

class AudioClip;

// The player's two volume controls: music, and everything else.
enum class AudioGroup : uint8_t { Effects, Music };
inline constexpr int AudioGroupCount = 2;

struct VoiceParams {
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool spatial = false;  // 3D: placed at `position`, quieter with distance
    glm::vec3 position{0.0f};
    float minDistance = 1.0f;    // full volume up to here
    float maxDistance = 500.0f;  // no further attenuation beyond here
    AudioGroup group = AudioGroup::Effects;
};

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    virtual std::string_view Name() const = 0;
    virtual int MaxVoices() const = 0;
    // Starts `clip` on voice slot `voice` (0 .. MaxVoices-1), replacing what it played.
    // False when the device refused; the voice is then idle.
    virtual bool Start(int voice, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) = 0;
    virtual void Update(int voice, const VoiceParams& params) = 0;
    virtual void Stop(int voice) = 0;
    // Holds a voice where it is (its clock stands still) or lets it go on.
    virtual void SetPaused(int voice, bool paused) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    // Position in the clip, seconds.
    virtual double Time(int voice) const = 0;
    virtual void SetListener(const glm::vec3& position, const glm::quat& rotation, float masterVolume) = 0;
    // Moves the playback clock of a backend that has no device; a device plays in real time.
    virtual void Advance(double seconds) = 0;
};

}  // namespace Engine
