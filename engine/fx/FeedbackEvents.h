#pragma once
// What feedback players ask of modules they do not own: the camera rig subscribes to camera
// shakes, the phone platform layer to haptic pulses. With no subscriber a shake does nothing
// and a haptic pulse is written to the log (desktop). Each World has its own pair, so a shake
// in one World never moves another's camera.
#include <glm/glm.hpp>

#include "engine/core/Event.h"

namespace Engine {

struct CameraShakeRequest {
    glm::vec3 position{0.0f};  // where the feedback played (a rig may fade shakes with distance)
    float amplitude = 0.5f;
    float frequency = 20.0f;
    float duration = 0.2f;
};

struct HapticPulse {
    float amplitude = 0.5f;  // 0..1
    float duration = 0.05f;  // seconds
};

class World;

class FeedbackEvents {
public:
    static Event<const CameraShakeRequest&>& OnCameraShake(World& world);
    static Event<const HapticPulse&>& OnHaptic(World& world);
};

}  // namespace Engine
