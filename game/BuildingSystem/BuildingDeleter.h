#pragma once
// Removes what lies at the aim point: every shape within a hand's breadth of it whose own
// object is deletable. The key E does it, and so does the building canvas's delete button.
#include "engine/core/Core.h"

namespace BuildingSystem {

class BuildingPivot;

class BuildingDeleter : public Engine::Behaviour {
    SANDBOX_REFLECT(BuildingDeleter);

public:
    static constexpr float Reach = 0.1f;
    static constexpr int MaxShapes = 64;

    // How many Delete calls it made.
    int DeleteOverlappedBuilding();

    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Ref<BuildingPivot> _pivot;
};

}  // namespace BuildingSystem
