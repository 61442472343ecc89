#include "game/weapons/CameraAimTarget.h"

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/player/CameraController.h"
#include "game/player/CharacterThirdPerson.h"

using namespace Engine;

SANDBOX_DESCRIBE(CameraAimTarget) {
    t.Field("_character", &CameraAimTarget::_character)
        .Field("_layers", &CameraAimTarget::_layers)
        .Field("_maxDistance", &CameraAimTarget::_maxDistance)
        // After the character's late update has moved the camera.
        .Order(10);
}

void CameraAimTarget::OnLateUpdate() {
    const Transform* view = nullptr;
    if (CharacterThirdPerson* c = _character.Get(); c && c->cam) view = c->cam->GetTransform();
    if (!view)
        if (Camera* main = Camera::Main(GetWorld())) view = main->GetTransform();
    if (!view) return;
    const glm::vec3 origin = view->Position();
    const glm::vec3 forward = view->Forward();
    const float distance = _maxDistance > 0.0f ? _maxDistance : FarDistance;
    glm::vec3 point = origin + forward * distance;
    // Only what lies beyond the character counts: a post between the camera and the body
    // would turn the aim back towards the camera.
    const float past = _character ? glm::dot(_character->GetTransform()->Position() - origin, forward) : 0.0f;
    RaycastHit hit;
    if (Physics(GetWorld()).Raycast(origin, forward, hit, distance, _layers, QueryTriggerInteraction::Ignore) &&
        hit.distance > past)
        point = hit.point;
    GetTransform()->SetPosition(point);
}
