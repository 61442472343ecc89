/*
 * Casts one ray per late update, picks a hit and stores its point and normal in the World, where
 * the static getters read them. The same pass then moves the two target objects, so getters and
 * targets agree within a frame.
 */
#include "game/camera/CameraLookPoint.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "game/player/UserControlThirdPerson.h"

using namespace Engine;

namespace {
// One slot per World, shared by all instances: the last one to update wins.
struct LookPointSlot {
    glm::vec3 point{0};
    glm::vec3 normal{0};
};

// The angle between two orientations, in degrees.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same rotation, hence the abs; the min keeps rounding from pushing acos out
    // of its range. A dot of 0.5 gives 120 degrees, which is past LockAngle.
    const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
    return glm::degrees(2.0f * std::acos(d));
}
}  // namespace

SANDBOX_DESCRIBE(CameraLookPoint) {
    t.Field("_targetObject", &CameraLookPoint::_targetObject)
        .Field("_targetObjectNoLock", &CameraLookPoint::_targetObjectNoLock)
        .Field("_characterController", &CameraLookPoint::_characterController)
        .Field("_layerMask", &CameraLookPoint::_layerMask)
        // After the character's late update has moved the camera.
        .Order(10);
}

glm::vec3 CameraLookPoint::ViewPoint(World& world) { return world.Local<LookPointSlot>().point; }
glm::vec3 CameraLookPoint::ViewPointNormal(World& world) { return world.Local<LookPointSlot>().normal; }

void CameraLookPoint::OnLateUpdate() {
    const Transform* self = GetTransform();
    const glm::vec3 origin = self->Position();
    const glm::vec3 forward = Math::SafeNormalize(self->Forward());
    LookPointSlot& view = GetWorld().Local<LookPointSlot>();

    const int count =
        Physics(GetWorld())
            .RaycastNonAlloc(origin, forward, _hits, MaxDistance, _layerMask, QueryTriggerInteraction::Ignore);
    if (count > 0) {
        // The query reports in broadphase order; the first one stands in when all are near.
        const RaycastHit* chosen = &_hits[0];
        // Hits at 1, 8 and 5 m choose the one at 5; hits at 2 and 1 m leave this null, and the
        // first reported stays. At most eight hits are looked at, the size of the buffer.
        const RaycastHit* farEnough = nullptr;
        for (int i = 0; i < count; ++i) {
            const RaycastHit& hit = _hits[static_cast<size_t>(i)];
            if (hit.distance >= MinDistance && (!farEnough || hit.distance < farEnough->distance)) farEnough = &hit;
        }
        if (farEnough) chosen = farEnough;
        view.point = chosen->point;
        view.normal = chosen->normal;
    } else {
        view.point = origin + forward * MissDistance;
        view.normal = glm::vec3(0);
    }

    // Looked up each frame until a player exists, then kept. Without a character the lock is
    // skipped and the target follows the view point.
    if (!_characterController)
        if (UserControlThirdPerson* player = UserControlThirdPerson::Player(GetWorld()))
            _characterController = player->GetTransform();
    if (Transform* target = _targetObject.Get()) {
        const Transform* character = _characterController.Get();
        if (character && AngleBetween(self->Rotation(), character->Rotation()) > LockAngle) {
            const glm::vec3 ahead = character->Position() + character->Forward() * AheadDistance;
            // Each frame closes 1% of the gap, so after 100 frames about 37% of it is left if the
            // character stands still.
            target->SetPosition(glm::mix(target->Position(), ahead, DriftShare));
        } else {
            target->SetPosition(view.point);
        }
    }
    if (Transform* target = _targetObjectNoLock.Get()) target->SetPosition(view.point);
}
