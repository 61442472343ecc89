// The boss's salvo comes out of the World's pool: the activator fills it when it spawns the boss,
// the bombs go back a second after they burst, and the next salvo throws the same ones again.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bosses/BossFixture.h"
#include "engine/fx/ObjectPool.h"
#include "game/weapons/Explosible.h"

using namespace Engine;

namespace Testing {
namespace {

class BossSalvo : public BossWorld {
protected:
    // The shipped heavy boss spawned by an activator, as the level has it.
    BossBehaviour* SpawnHeavy() {
        const Json arena = {
            {"name", "Arena"},
            {"components",
             Json::array({{{"type", "BossActivator"},
                           {"_spawnPoint", {{"ref", "Spawn"}}},
                           {"_availableBosses", Json::array({{{"template", "templates/bosses/boss_heavy.json"}}})}}})},
            {"children", Json::array({{{"name", "Spawn"}, {"position", {0, 0, 0}}}})}};
        GameObject* go = Build(arena, "arena fixture");
        Step();
        BossActivator* activator = go ? go->GetComponent<BossActivator>() : nullptr;
        return activator ? activator->CurrentBoss() : nullptr;
    }

    // Every copy of the bomb in the World, in play or waiting in the pool.
    std::set<const GameObject*> Bombs(const GameObject& bomb) const {
        std::set<const GameObject*> found;
        for (const GameObject* go : GetWorld().Objects())
            if (go != &bomb && !go->IsPrototype() && go->Name() == bomb.Name()) found.insert(go);
        return found;
    }

    static void Rage(BossBehaviour* boss) { boss->GetStateMachine().SetState<BossBehaviour::Rage>(); }
};

TEST_F(BossSalvo, ThePoolIsFilledAtTheSpawnAndEverySalvoThrowsTheSameBombs) {
    BossBehaviour* boss = SpawnHeavy();
    ASSERT_NE(boss, nullptr);
    BossBehaviour::Rage* settings = boss->SRage();
    const int count = settings->ProjectilesCount();
    ObjectPool* pool = GetWorld().Get<ObjectPool>();
    std::string error;
    const GameObject* bomb = GetWorld().Assets().LoadTemplate("templates/bosses/boss_bomb.json", error);
    ASSERT_NE(bomb, nullptr) << error;
    EXPECT_EQ(pool->AvailableCount(*bomb), count) << "a salvo's worth waits before the first rage";
    const std::set<const GameObject*> warmed = Bombs(*bomb);
    EXPECT_EQ(static_cast<int>(warmed.size()), count);

    boss->SetEnabled(true);
    Step();
    Target("Near", {3, 0, 4});
    Step();
    for (int salvo = 1; salvo <= 2; ++salvo) {
        SCOPED_TRACE(salvo);
        Rage(boss);
        ASSERT_TRUE(boss->GetStateMachine().IsIn<BossBehaviour::Rage>());
        RunFor(settings->CastDelay() + settings->CastInterval() * static_cast<float>(count));
        EXPECT_EQ(boss->ThrownCount(), salvo * count);
        EXPECT_EQ(pool->AvailableCount(*bomb), 0) << "all of them in the air";
        RunFor(3.5f);  // the fuse, and the second a bomb stays after its burst
        EXPECT_EQ(pool->AvailableCount(*bomb), count) << "all of them back";
        EXPECT_EQ(Bombs(*bomb), warmed) << "no bomb made, none lost";
    }
}

}  // namespace
}  // namespace Testing
