#pragma once
// Places props and bots from the catalogue: a see-through preview of the chosen template hangs
// at the pivot, turns in 45-degree steps and is copied into the level by the build action.
#include "engine/core/Core.h"

namespace BuildingSystem {

class BuildingCreator : public Engine::Behaviour {
    SANDBOX_REFLECT(BuildingCreator);

public:
    // Raised after every placement with the placed copy; shared by the World.
    static Engine::Event<Engine::GameObject*>& OnBuild(Engine::World& world);

    // Drops the preview and the selection.
    void CancelBuild();
};

}  // namespace BuildingSystem
