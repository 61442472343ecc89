#include "game/bosses/BossesModule.h"

#include "engine/core/Registry.h"
#include "game/bosses/BossActivator.h"
#include "game/bosses/BossCenter.h"

namespace Game {

void RegisterBossesModule(Engine::Registry& r) {
    r.AddType<::BossActivator>("BossActivator");
    r.AddType<::BossCenter>("BossCenter");
}

}  // namespace Game
