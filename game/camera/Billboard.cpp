#include "game/camera/Billboard.h"

#include <glm/glm.hpp>

#include "engine/render/Camera.h"

SANDBOX_DESCRIBE(Billboard) {}

void Billboard::OnStart() { _camera = Engine::Camera::Main(GetWorld()); }

void Billboard::OnLateUpdate() {
    // A level may make its camera after this object started; look again rather than stare
    // at nothing for the rest of the run.
    if (!_camera) _camera = Engine::Camera::Main(GetWorld());
    const Engine::Camera* camera = _camera.Get();
    if (!camera) return;
    Engine::Transform* self = GetTransform();
    const glm::vec3 to = camera->GetTransform()->Position() - self->Position();
    if (glm::dot(to, to) < 1e-8f) return;
    self->SetForward(to);
}
