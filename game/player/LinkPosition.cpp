#include "game/player/LinkPosition.h"

#include "engine/core/Log.h"

SANDBOX_DESCRIBE(LinkPosition) { t.Field("_target", &LinkPosition::_target); }

void LinkPosition::SetTarget(Engine::Transform* target) {
    _target = target;
    if (target) Record(*target);
}

void LinkPosition::OnStart() {
    // The after-IK pass may not run before the first frame (no weapon held yet); starting from
    // the target's placement keeps the object where it belongs until it does.
    if (Engine::Transform* t = _target.Get()) Record(*t);
    else
        Engine::Log::Warning("LinkPosition on '{}': _target is not set; the object stays where it is",
                             GetTransform()->Path());
}

void LinkPosition::ManualUpdate() {
    if (Engine::Transform* t = _target.Get()) Record(*t);
}

void LinkPosition::Record(const Engine::Transform& target) {
    _targetPos = target.Position();
    _targetRot = target.Rotation();
    _recorded = true;
}

void LinkPosition::OnUpdate() {
    if (!_recorded) return;
    Engine::Transform* self = GetTransform();
    const glm::vec3 p = self->Position();
    self->SetPositionAndRotation(p + (_targetPos - p) * Follow, _targetRot);
}
