#include "game/triggers/TriggersModule.h"

#include "engine/core/Registry.h"
#include "game/triggers/AbstractCharacterTrigger.h"
#include "game/triggers/TriggerInteraction.h"

namespace Game {

void RegisterTriggersModule(Engine::Registry& r) {
    r.AddType<Triggers::AbstractCharacterTrigger>("AbstractCharacterTrigger");
    r.AddType<Triggers::TriggerInteraction>("TriggerInteraction");
}

}  // namespace Game
