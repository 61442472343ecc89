#pragma once
// The bot count against the building system's limit, "N / M", where M is one below the limit
// (the most bots there are while a preview is shown).
//   {"type": "BotsCountUI", "_countTMP": {"ref": "Bots/Count"}}
#include "engine/core/Core.h"

namespace Engine {
class Text;
}
namespace BuildingSystem {
class BuildingBotsLimit;
}

namespace Bots {

class BotsCountUI : public Engine::Behaviour {
    SANDBOX_REFLECT(BotsCountUI);

public:
    void OnStart() override;
    void OnUpdate() override;

private:
    Engine::Ref<Engine::Text> _countTMP;
    Engine::Ref<BuildingSystem::BuildingBotsLimit> _botsLimit;
    // What the text shows now; it is written again only when one of them changes.
    int _shownCount = -1;
    int _shownMax = -1;
};

}  // namespace Bots
