#pragma once
// Fills the level with bots shortly after it starts (`_minimumBots` - 1 of them, 3 s in) and
// then every 5 s adds one while the building system counts fewer than `_minimumBots`.
//   {"type": "BotAutospawner", "_minimumBots": 5,
//    "_bots": {"bots": [{"template": "templates/bots/bot_grunt.json"}]}, "_spawnPoints": [{"ref": "Spawns/A"}]}
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/Routine.h"

namespace Bots {

class BotBehaviour;

class BotAutospawner : public Engine::Behaviour {
    SANDBOX_REFLECT(BotAutospawner);

public:
    // The templates to choose from.
    struct Bots {
        SANDBOX_REFLECT(Bots);

    public:
        std::vector<Engine::Ref<::Bots::BotBehaviour>> bots;
    };

    static constexpr float FirstFillSeconds = 3.0f;
    static constexpr float TopUpSeconds = 5.0f;
    // The fill makes its bots in one frame: more than this would stall the game for long.
    static constexpr int MaxMinimumBots = 200;

    int MinimumBots() const { return _minimumBots; }

    void OnStart() override;

private:
    Engine::Routine Spawning();
    void SpawnOne();

    int _minimumBots = 5;
    Bots _bots;
    std::vector<Engine::Ref<Engine::Transform>> _spawnPoints;
};

}  // namespace Bots
