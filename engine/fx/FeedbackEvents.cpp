#include "engine/fx/FeedbackEvents.h"

namespace Engine {

Event<const CameraShakeRequest&>& FeedbackEvents::OnCameraShake() {
    static Event<const CameraShakeRequest&> event;
    return event;
}

Event<const HapticPulse&>& FeedbackEvents::OnHaptic() {
    static Event<const HapticPulse&> event;
    return event;
}

}  // namespace Engine
