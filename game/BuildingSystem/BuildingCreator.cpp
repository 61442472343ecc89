#include "game/BuildingSystem/BuildingCreator.h"

// Stand-in bodies; the creator is written next.
namespace BuildingSystem {
namespace {
struct BuildEvents {
    Engine::Event<Engine::GameObject*> onBuild;
};
}  // namespace

SANDBOX_DESCRIBE(BuildingCreator) {}

Engine::Event<Engine::GameObject*>& BuildingCreator::OnBuild(Engine::World& world) {
    return world.Local<BuildEvents>().onBuild;
}

void BuildingCreator::CancelBuild() {}

}  // namespace BuildingSystem
