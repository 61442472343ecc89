/*
 * Tweens the tracked offset of a virtual camera's framing. OnCreate records the level's offset,
 * and both public calls build their target from that record rather than from the current value, so
 * repeated calls do not add up.
 */
#include "game/camera/VirtualCameraAccess.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/tween/Tweens.h"

using namespace Engine;

SANDBOX_DESCRIBE(VirtualCameraAccess) {
    t.Field("_virtualCamera", &VirtualCameraAccess::_virtualCamera)
        .Method("SetOffsetY", &VirtualCameraAccess::SetOffsetY)
        .Method("ResetBodyOffset", &VirtualCameraAccess::ResetBodyOffset);
}

void VirtualCameraAccess::OnCreate() {
    VirtualCamera* camera = _virtualCamera.Get();
    if (const FramingBody* body = camera ? camera->GetFramingBody() : nullptr) {
        _bodyOffset = body->trackedObjectOffset;
        _hasBody = true;
    } else {
        Log::Warning("VirtualCameraAccess on '{}': _virtualCamera has no third-person framing; its offset stays",
                     GetTransform()->Path());
    }
}

// The height is absolute: with a recorded offset of (0.5, 1, 0), passing 2 leads to (0.5, 2, 0).
void VirtualCameraAccess::SetOffsetY(float newY) { TweenTo({_bodyOffset.x, newY, _bodyOffset.z}); }

void VirtualCameraAccess::ResetBodyOffset() { TweenTo(_bodyOffset); }

void VirtualCameraAccess::TweenTo(const glm::vec3& offset) {
    VirtualCamera* camera = _virtualCamera.Get();
    Tweens* tweens = GetWorld().Get<Tweens>();
    // Without _hasBody the recorded offset is just its zero default, and tweening to it would
    // shift the framing to a place the level never set.
    if (!_hasBody || !camera || !camera->GetFramingBody() || !tweens) return;
    // A second call takes over from wherever the first has got to.
    tweens->Kill(camera);
    tweens->To(
        camera, [camera] { return camera->framing.trackedObjectOffset; },
        [camera](const glm::vec3& v) { camera->framing.trackedObjectOffset = v; }, offset, TweenTime);
}
