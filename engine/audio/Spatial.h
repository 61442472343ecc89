#pragma once
// How loud a voice is at the listener. The silent backend's capture and the mixer's limiter and
// voice cap use the same law as the device (inverse distance, clamped, rolloff 1), so what a
// recording shows and what the limiter reckons with is what the speakers play.
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/IAudioBackend.h"

namespace Engine {

struct ListenerPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    float masterVolume = 1.0f;
};

inline float DistanceGain(const VoiceParams& params, const glm::vec3& listener) {
    if (!params.spatial) return 1.0f;
    const float minDistance = std::max(0.01f, params.minDistance);
    const float maxDistance = std::max(minDistance, params.maxDistance);
    const float d = std::clamp(glm::length(params.position - listener), minDistance, maxDistance);
    return minDistance / d;
}

// Left and right gains (equal power) of a voice; a 2D voice sits in the middle.
inline glm::vec2 PanGains(const VoiceParams& params, const ListenerPose& listener) {
    constexpr float HalfPi = 1.5707963f;
    float pan = 0.0f;
    if (params.spatial) {
        const glm::vec3 offset = params.position - listener.position;
        const float length = glm::length(offset);
        if (length > 1e-4f)
            pan = std::clamp(glm::dot(offset / length, listener.rotation * glm::vec3(1, 0, 0)), -1.0f, 1.0f);
    }
    const float angle = (pan + 1.0f) * 0.5f * HalfPi;
    return {std::cos(angle), std::sin(angle)};
}

}  // namespace Engine
