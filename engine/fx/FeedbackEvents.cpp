/*
 * Keeps a camera-shake and a haptic event together in one state object per World, so a player and
 * a subscriber given the same World share them.
 */
#include "engine/fx/FeedbackEvents.h"

#include "engine/core/World.h"

namespace Engine {
namespace {
struct FeedbackEventsState {
    Event<const CameraShakeRequest&> cameraShake;
    Event<const HapticPulse&> haptic;
};
}  // namespace

Event<const CameraShakeRequest&>& FeedbackEvents::OnCameraShake(World& world) {
    return world.Local<FeedbackEventsState>().cameraShake;
}

Event<const HapticPulse&>& FeedbackEvents::OnHaptic(World& world) { return world.Local<FeedbackEventsState>().haptic; }

}  // namespace Engine
