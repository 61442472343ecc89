/*
 * Moves its own object, once per late update, to the point the main camera looks at, or to the end
 * of the reach when the ray hits nothing. Without a main camera the object stays where it was.
 */
#include "game/BuildingSystem/BuildingAimRay.h"

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

using namespace Engine;

namespace BuildingSystem {

SANDBOX_DESCRIBE(BuildingAimRay) {
    t.Field("_layers", &BuildingAimRay::_layers)
        .Field("_maxDistance", &BuildingAimRay::_maxDistance)
        .Field("_minDistance", &BuildingAimRay::_minDistance)
        // After the character's late update has moved the camera.
        .Order(10);
}

void BuildingAimRay::OnLateUpdate() {
    Camera* main = Camera::Main(GetWorld());
    if (!main) return;
    const Transform* view = main->GetTransform();
    const glm::vec3 origin = view->Position();
    const glm::vec3 forward = view->Forward();
    // With 14 and 2 the ray starts 2 ahead of the camera and runs 12. Taking the larger value
    // keeps that length from going negative when _minDistance exceeds _maxDistance.
    const float reach = std::max(_maxDistance, _minDistance);
    glm::vec3 point = origin + forward * reach;
    RaycastHit hit;
    if (Physics(GetWorld())
            .Raycast(origin + forward * _minDistance, forward, hit, reach - _minDistance, _layers,
                     QueryTriggerInteraction::Ignore))
        point = hit.point;
    GetTransform()->SetPosition(point);
}

}  // namespace BuildingSystem
