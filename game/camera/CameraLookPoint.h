#pragma once
// The point the camera looks at, for everything that places or throws things where the player
// looks: a ray from this object (which moves and turns with the camera) along its forward axis.
// Near clutter is passed over: the nearest hit at least MinDistance away wins, and only when
// everything hit is nearer does the first reported hit count. Nothing within the ray's reach puts
// the point far ahead with a zero normal ("no surface").
//
// `_targetObjectNoLock` always sits on the point. `_targetObject` does too, unless the camera looks
// more than LockAngle away from the character's heading: then the point is behind or beside the
// body, and the target drifts to a point far ahead of the character instead, so whatever aims at
// it never twists round backwards.
//   {"name": "LookPoint", "components": [{"type": "CameraLookPoint",
//    "_layerMask": ["Default", "Ground", "Prop", "Bot"]}]}
#include <array>

#include "engine/core/Core.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

class CameraLookPoint : public Engine::Behaviour {
    SANDBOX_REFLECT(CameraLookPoint);

public:
    static constexpr float MaxDistance = 100.0f;
    static constexpr float MinDistance = 3.0f;
    static constexpr float MissDistance = 120.0f;
    static constexpr float LockAngle = 110.0f;
    static constexpr float DriftShare = 0.01f;
    static constexpr float AheadDistance = 200.0f;

    // The World's look point and the surface normal there (zero when the ray met nothing).
    static glm::vec3 ViewPoint(Engine::World& world);
    static glm::vec3 ViewPointNormal(Engine::World& world);

    void OnLateUpdate() override;

private:
    Engine::Ref<Engine::Transform> _targetObject;
    Engine::Ref<Engine::Transform> _targetObjectNoLock;
    // The player body; the World's player when left out.
    Engine::Ref<Engine::Transform> _characterController;
    Engine::LayerMask _layerMask = Engine::LayerMask::Everything();
    std::array<Engine::RaycastHit, 8> _hits{};
};
