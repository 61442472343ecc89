#pragma once
// The placement point: glides after the aim point (snapped to the grid while it is on), so a
// preview hanging from it moves smoothly rather than jumping with every twitch of the view.
//   {"type": "BuildingPivot", "_gridSize": 1, "_gridEnabled": false}
#include "engine/core/Core.h"

namespace BuildingSystem {

class BuildingAimTarget;

class BuildingPivot : public Engine::Behaviour {
    SANDBOX_REFLECT(BuildingPivot);

public:
    static constexpr float FollowRate = 25.0f;

    BuildingAimTarget* AimTarget() const;
    bool GridEnabled() const { return _gridEnabled; }
    float GridSize() const { return _gridSize; }
    // Flips the grid and tells analytics.
    void GridActivate();

    // Each coordinate to the nearest multiple of `gridSize`, halves to the even multiple.
    static glm::vec3 SnapToGrid(const glm::vec3& point, float gridSize);
    // Where the pivot heads this frame: the aim point, snapped while the grid is on.
    glm::vec3 Goal() const;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    bool FindAimTarget();

    Engine::Ref<BuildingAimTarget> _aimTarget;
    float _gridSize = 1.0f;
    bool _gridEnabled = false;
};

}  // namespace BuildingSystem
