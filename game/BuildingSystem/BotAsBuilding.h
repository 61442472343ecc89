#pragma once
// A bot template of the catalogue. Its preview is a bot that never thinks: the brain is
// switched off and told it is a preview (so the limit replacement skips it), and it is drawn
// with the preview material.
//   {"type": "BotAsBuilding", "_botBehaviour": {"ref": ""}, "_renderer": {"ref": "Model"}}
#include "game/BuildingSystem/BuildableObject.h"

namespace Engine {
class Renderer;
}
namespace Bots {
class BotBehaviour;
}

namespace BuildingSystem {

class BotAsBuilding : public BuildableObject {
    SANDBOX_REFLECT(BotAsBuilding);

public:
    void SetToPreview(const std::shared_ptr<Engine::Material>& material) override;

private:
    Engine::Ref<Bots::BotBehaviour> _botBehaviour;
    Engine::Ref<Engine::Renderer> _renderer;
};

}  // namespace BuildingSystem
