#pragma once
// Drops loot boxes from the sky: after a random wait it makes a box from `_lootBox`, fills it
// with one of `_lootList`, and lowers it along a light ray onto one of `_deployPoints` over
// 15 s. Each opening of a box it dropped starts the wait for the next one.
//   {"type": "DeployingLootBox", "_lootBox": {"template": "templates/loot/loot_box.json"},
//    "_spawnRay": {"ref": "Dropper/Ray"}, "_deployPoints": [{"ref": "Dropper/Point1"}],
//    "_delpoyInterval": [60, 120], "_deployPlayer": {"ref": "Dropper/Landing"},
//    "Length": [1, 200, 1, 200], "_lootList": [{"Weapon": {"template": "..."}, "Count": 2}]}
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/core/Routine.h"
#include "game/rewards/LootPreset.h"

namespace Engine {
class FeedbackPlayer;
class LineRenderer;
}  // namespace Engine
class LootBox;

class DeployingLootBox : public Engine::Behaviour {
    SANDBOX_REFLECT(DeployingLootBox);

public:
    static constexpr float RayHeight = 200.0f;
    static constexpr float DescentSeconds = 15.0f;

    bool IsDeploying() const { return _isDeploying; }
    // The box being or last dropped.
    LootBox* BoxInstance() const { return _boxInstance.Get(); }

    void OnStart() override;

private:
    void Restart();
    Engine::Routine Deploy();

    Engine::Ref<LootBox> _lootBox;
    Engine::Ref<Engine::LineRenderer> _spawnRay;
    std::vector<Engine::Ref<Engine::Transform>> _deployPoints;
    glm::vec2 _delpoyInterval{60.0f, 120.0f};
    Engine::Ref<Engine::FeedbackPlayer> _deployPlayer;
    float _mainTextureLength = 1.0f;
    float _noiseTextureLength = 1.0f;
    glm::vec4 _length{1.0f};
    std::vector<LootPreset> _lootList;

    Engine::Ref<LootBox> _boxInstance;
    bool _isDeploying = false;
    bool _restartWhenLanded = false;
    glm::vec3 _upPoint{0.0f};
    glm::vec3 _downPoint{0.0f};
};
