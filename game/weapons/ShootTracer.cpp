/*
 * Moves its object along a fixed offset on each update.
 */
#include "game/weapons/ShootTracer.h"

using namespace Engine;

SANDBOX_DESCRIBE(ShootTracer) { t.Field("_direction", &ShootTracer::_direction).Method("Init", &ShootTracer::Init); }

void ShootTracer::Init(glm::vec3 target) {
    // Kept unnormalised, so speed grows with distance: a target 30 units away gives 600 units a
    // second.
    _direction = target - GetTransform()->Position();
    Destroy(GetGameObject(), LifeTime);
}

void ShootTracer::OnUpdate() {
    Transform* t = GetTransform();
    t->SetPosition(t->Position() + _direction * GetClock().DeltaTime() * Speed);
}
