#pragma once
// Keeps the level's living bots at `_targetPopulation`: each bot death below the target starts
// a replacement routine that spawns one bot a second until the count is back. Every bot counts,
// whoever placed it: the count starts from the bots alive on the controller's first frame and
// follows the bots' own notifications from then on, so bots placed with the level are neither
// missed nor replaced twice.
//   {"type": "PopulationController", "_targetPopulation": 16, "_spawnPoints": [{"ref": "Spawns/A"}],
//    "_spawnable": [{"template": "templates/bots/bot_grunt.json"}]}
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/Routine.h"

namespace BuildingSystem {
class BuildableObject;
}

namespace Bots {

class PopulationController : public Engine::Behaviour {
    SANDBOX_REFLECT(PopulationController);

public:
    static constexpr float SpawnInterval = 1.0f;

    int PopulationCounter() const { return _populationCounter; }
    int TargetPopulation() const { return _targetPopulation; }
    // Replacement routines running now.
    int Replacing() const { return _replacing; }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void BotSpawned();
    void BotDestroyed();
    Engine::Routine Replace();
    void SpawnOne();

    std::vector<Engine::Ref<Engine::Transform>> _spawnPoints;
    std::vector<Engine::Ref<BuildingSystem::BuildableObject>> _spawnable;
    int _targetPopulation = 0;
    int _populationCounter = 0;
    int _replacing = 0;
    bool _canSpawn = false;
};

}  // namespace Bots
