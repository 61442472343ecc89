/*
 * Copies this object's position onto the referenced virtual camera in each late update, and does
 * nothing while that reference is empty.
 */
#include "game/camera/VirtualCameraPlacer.h"

#include "engine/camera/VirtualCamera.h"

using namespace Engine;

SANDBOX_DESCRIBE(VirtualCameraPlacer) {
    t.Field("_camera", &VirtualCameraPlacer::_camera)
        // Last of the late updates.
        .Order(1000);
}

void VirtualCameraPlacer::OnLateUpdate() {
    if (VirtualCamera* camera = _camera.Get()) camera->GetTransform()->SetPosition(GetTransform()->Position());
}
