/*
 * Registers the boss types with the engine's registry under fixed string names.
 */
#include "game/bosses/BossesModule.h"

#include "engine/core/Registry.h"
#include "game/bosses/ArenaDoor.h"
#include "game/bosses/BossActivator.h"
#include "game/bosses/BossBehaviour.h"
#include "game/bosses/BossCenter.h"
#include "game/bosses/BossUI.h"

namespace Game {

void RegisterBossesModule(Engine::Registry& r) {
    r.AddType<::BossActivator>("BossActivator");
    r.AddType<::BossBehaviour>("BossBehaviour");
    // Nested in BossBehaviour, which holds one as a field; its registered name differs from its
    // C++ name.
    r.AddType<::BossBehaviour::Rage>("BossRage");
    r.AddType<::BossCenter>("BossCenter");
    r.AddType<::BossUI>("BossUI");
    r.AddType<::ArenaDoor>("ArenaDoor");
}

}  // namespace Game
