#pragma once
// A weapon's aim poses: which pose clip the upper body takes for a direction to the aim target.
// Poses are tried in list order; the last one is the fallback that is taken when no other
// accepts the direction, so a pose is always chosen. The active pose's limits are widened by
// `angleBuffer` so that a direction near a border does not flicker between two poses.
//   {"type": "AimPoser", "angleBuffer": 5, "poses": [
//     {"name": "up", "Clip": {"asset": "clips/humanoid/aim_rifle_up.anim"},
//      "direction": [0, 1, 1], "yaw": 90, "pitch": 30}, ...]}
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"

namespace Engine {
class AnimationClip;
}

class AimPoser : public Engine::Behaviour {
    SANDBOX_REFLECT(AimPoser);

public:
    struct Pose {
        SANDBOX_REFLECT(Pose);

        std::string name;
        std::shared_ptr<Engine::AnimationClip> clip;
        // In the local frame of the object that carries the weapon animation.
        glm::vec3 direction{0, 0, 1};
        float yaw = 180.0f;    // degrees; 180 or more accepts any horizontal angle
        float pitch = 180.0f;  // degrees; 180 or more accepts any elevation

        bool IsInDirection(const glm::vec3& localDirection) const;
        float angleBuffer = 0.0f;  // the widening this pose has while it is the active one
    };

    // The first pose (but the last) that accepts `localDirection`; else the last pose.
    // -1 only when there are no poses at all.
    int GetPoseIndex(const glm::vec3& localDirection) const;
    void SetPoseActive(int index);
    std::vector<std::shared_ptr<Engine::AnimationClip>> Clips() const;

    std::vector<Pose>& Poses() { return _poses; }
    const std::vector<Pose>& Poses() const { return _poses; }
    float AngleBuffer() const { return _angleBuffer; }

    void OnCreate() override;

private:
    float _angleBuffer = 5.0f;
    std::vector<Pose> _poses;
};
