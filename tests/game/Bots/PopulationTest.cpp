// The population: the autospawner's fill and top-up, the controller's replacements, and the bot
// count on a small level with the building system's bot limit. The bots are the fixture's.
#include <gtest/gtest.h>

#include "engine/core/SceneLoader.h"
#include "engine/ui/Text.h"
#include "game/Bots/BotAutospawner.h"
#include "game/Bots/BotFixture.h"
#include "game/Bots/BotsCountUI.h"
#include "game/Bots/PopulationController.h"
#include "game/BuildingSystem/BuildingBotsLimit.h"
#include "game/BuildingSystem/BuildingController.h"

using namespace Engine;

namespace {

Json RefTo(const std::string& path) { return {{"ref", path}}; }

class PopulationTest : public Testing::BotWorld {
protected:
    // `placed` bots stand in the level before `spawner` (a component's JSON) is made.
    void Load(const Json& spawner, int placed = 0, int limit = 20) {
        // The Templates parent is inactive, so the bot below it serves only as a source for copies
        // and is not counted: the autospawner test still reads 0 bots at 2.9 s.
        Json objects = Json::array({
            {{"name", "Building"},
             {"components", Json::array({{{"type", "BuildingBotsLimit"}, {"MaxBotsCount", limit}},
                                         {{"type", "BuildingController"}, {"BotsLimit", RefTo("Building")}}})}},
            {{"name", "Templates"}, {"active", false}, {"children", Json::array({BotAt("Templates/", "Bot", true)})}},
            {{"name", "Spawns"}, {"children", Json::array({{{"name", "A"}, {"position", {3, 0, 0}}}})}},
        });
        for (int i = 0; i < placed; ++i) objects.push_back(BotAt("", "Placed" + std::to_string(i), false));
        objects.push_back({{"name", "Spawner"}, {"components", Json::array({spawner})}});
        objects.push_back({{"name", "Count"},
                           {"components", Json::array({{{"type", "Text"}},
                                                       {{"type", "BotsCountUI"}, {"_countTMP", RefTo("Count")}}})}});
        const LoadResult r = SceneLoader::LoadLevelJson(GetWorld(), {{"objects", objects}}, "population-test.json");
        // A failed ASSERT leaves only Load(), not the test that called it.
        ASSERT_TRUE(r.ok) << r.error;
        Step();
    }
    // The fixture's bot as a level object under `at`: its references become paths from the top.
    static Json BotAt(const std::string& at, const std::string& name, bool buildable) {
        Json bot = Testing::BotJson();
        bot["name"] = name;
        // Copies made from the template carry this component and the placed bots do not, yet
        // placed bots are counted too, as the "3 / 9" test shows.
        if (buildable) bot["components"].push_back({{"type", "BuildableObject"}});
        const std::string self = at + name;
        // A lambda cannot name itself, so it is handed to itself as the first argument. With at
        // "Templates/" and name "Bot", a reference to "Legs" becomes "Templates/Bot/Legs", and an
        // empty one, meaning the bot itself, becomes "Templates/Bot".
        auto prefix = [&self](auto& recurse, Json& j) -> void {
            if (j.is_object()) {
                if (auto it = j.find("ref"); it != j.end() && it->is_string()) {
                    const std::string path = it->get<std::string>();
                    *it = path.empty() ? self : self + "/" + path;
                    return;
                }
                for (auto& [key, value] : j.items()) recurse(recurse, value);
            } else if (j.is_array()) {
                for (Json& e : j) recurse(recurse, e);
            }
        };
        prefix(prefix, bot);
        return bot;
    }
    static Json Autospawner(int minimum) {
        return {{"type", "BotAutospawner"},
                {"_minimumBots", minimum},
                {"_bots", {{"bots", Json::array({RefTo("Templates/Bot")})}}},
                {"_spawnPoints", Json::array({RefTo("Spawns/A")})}};
    }
    static Json Population(int target) {
        return {{"type", "PopulationController"},
                {"_targetPopulation", target},
                {"_spawnable", Json::array({RefTo("Templates/Bot")})},
                {"_spawnPoints", Json::array({RefTo("Spawns/A")})}};
    }
    // Dead bots may still lie in the level, so they are found here and left out of the sum.
    int Living() const {
        int n = 0;
        for (const Bots::BotHealth* h : GetWorld().FindObjectsOfType<Bots::BotHealth>()) n += h->IsDead() ? 0 : 1;
        return n;
    }
    // This is the building system's own tally, kept apart from the search through the scene that
    // Living() makes.
    int Counted() const { return GetWorld().FindObjectOfType<BuildingSystem::BuildingBotsLimit>()->CurrentBotsCount(); }
    Bots::PopulationController* Controller() const { return GetWorld().FindObjectOfType<Bots::PopulationController>(); }
    void KillPlaced(int i) { _world->Find("Placed" + std::to_string(i))->GetComponent<Bots::BotHealth>()->Kill(); }
};

}  // namespace

TEST_F(PopulationTest, TheAutospawnerFillsAfterThreeSecondsAndTopsUpEveryFive) {
    struct Case {
        int minimum;
        int at3s;  // bots after the fill
        int at8s;  // after the first top-up
    };
    // The fill stops one short of the minimum and the first top-up adds the missing bot: for 5
    // that is 4 at 3 s and 5 at 8 s, and for 1 it is none and then one.
    for (const Case c : {Case{1, 0, 1}, Case{5, 4, 5}, Case{3, 2, 3}}) {
        SCOPED_TRACE(c.minimum);
        // Each case needs a new world with its timers at zero. The test framework calls SetUp()
        // before the body and TearDown() after it, so this order keeps the calls paired.
        TearDown();
        SetUp();
        Load(Autospawner(c.minimum));
        // The runs add up to 2.9, 3.1, 7.9 and 8.1 s, which brackets the fill at 3 s and the
        // top-up at 8 s.
        RunFor(2.9f);
        EXPECT_EQ(Counted(), 0);
        RunFor(0.2f);
        EXPECT_EQ(Counted(), c.at3s);
        RunFor(4.8f);
        EXPECT_EQ(Counted(), c.at3s) << "no top-up before 8 s";
        RunFor(0.2f);
        EXPECT_EQ(Counted(), c.at8s);
        // These 20 s span four more top-up times, at 13, 18, 23 and 28 s, and none of them may add
        // a bot.
        RunFor(20.0f);
        EXPECT_EQ(Counted(), c.minimum) << "the top-up stops at the minimum";
    }
}

TEST_F(PopulationTest, DeathsAreReplacedUpToTheTargetAndNeverBeyond) {
    // Three bots stand in the level before the controller: their deaths are made good, one
    // replacement each, and the count never passes the target.
    Load(Population(3), 3);
    EXPECT_EQ(Controller()->PopulationCounter(), 3);
    KillPlaced(0);
    KillPlaced(1);
    // No frame runs between the kills and this check, so the replacements must be made within the
    // deaths themselves.
    EXPECT_EQ(Controller()->PopulationCounter(), 3) << "two deaths in one frame, two replacements at once";
    EXPECT_EQ(Living(), 3);
    RunFor(1.1f);
    EXPECT_EQ(Controller()->Replacing(), 0) << "both routines ended";
    RunFor(5.0f);
    EXPECT_EQ(Living(), 3);
    EXPECT_EQ(Controller()->PopulationCounter(), 3);
}

TEST_F(PopulationTest, AControllerBelowTheLevelsBotsWaitsForThePopulationToFall) {
    // Three bots against a target of 2: the first death only brings the level down to the target.
    // The second would leave one, so a replacement brings it back to 2.
    Load(Population(2), 3);
    KillPlaced(0);
    RunFor(2.0f);
    EXPECT_EQ(Living(), 2) << "still at the target: nothing spawned";
    KillPlaced(1);
    RunFor(2.0f);
    EXPECT_EQ(Living(), 2);
}

TEST_F(PopulationTest, TheCountReadsBotsAgainstOneBelowTheLimit) {
    // The limit is 10 and the text shows 9, one less, beside the three placed bots. The controller
    // is given nothing to spawn, so it cannot change the count.
    Load({{"type", "PopulationController"}}, 3, 10);
    RunFor(0.1f);
    EXPECT_EQ(_world->Find("Count")->GetComponent<Text>()->text, "3 / 9");
}
