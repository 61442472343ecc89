#pragma once
// Follows another object smoothly after the weapon IK has bent the body: the weapon animation's
// after-IK pass records where the target is (ManualUpdate), and every frame this object moves
// 80 % of the way there and takes the recorded rotation.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Core.h"
#include "game/player/IUpdateAfterIK.h"

class LinkPosition : public Engine::Behaviour, public IUpdateAfterIK {
    SANDBOX_REFLECT(LinkPosition);

public:
    static constexpr float Follow = 0.8f;

    Engine::Transform* Target() const { return _target.Get(); }
    void SetTarget(Engine::Transform* target);

    void ManualUpdate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void Record(const Engine::Transform& target);

    Engine::Ref<Engine::Transform> _target;
    glm::vec3 _targetPos{0.0f};
    glm::quat _targetRot{1.0f, 0.0f, 0.0f, 0.0f};
    // Until something was recorded there is nowhere to go: the origin is not a place.
    bool _recorded = false;
};
