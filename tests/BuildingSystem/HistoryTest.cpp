// Undo and redo of placements and deletions, clearing everything built, and saved scenes: a
// round trip through the data folder, and saves that are damaged or from another build.
#include "BuildingSystem/BuildingFixture.h"
#include "engine/services/Storage.h"
#include "game/BuildingSystem/BuildingSceneFile.h"
#include "game/BuildingSystem/DeletableBuilding.h"
#include "services/TempDir.h"

using namespace Engine;
using namespace BuildingSystem;

namespace Testing {
namespace {

class BuildHistory : public BuildingFixture {
protected:
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (GameObject* go : History().Built()) out.push_back(go->Name());
        std::sort(out.begin(), out.end());
        return out;
    }
    using NameList = std::vector<std::string>;
};

TEST_F(BuildHistory, UndoAndRedoWalkAcrossADeletion) {
    PlaceAt("crate", {0, 0, 0});
    PlaceAt("ball", {4, 0, 0});
    Creator().CancelBuild();
    Steps(1);
    GameObject* crate = History().Built()[0];
    crate->GetTransform()->SetPosition({1, 0, 1});  // pushed about before it goes
    crate->GetComponent<DeletableBuilding>()->Delete();
    crate->GetComponent<DeletableBuilding>()->Delete();  // a second shape's call: no second step
    Steps(1);
    EXPECT_EQ(Names(), (NameList{"Ball"}));
    EXPECT_EQ(History().UndoCount(), 3);

    ASSERT_TRUE(History().Undo());  // the deletion
    Steps(1);
    ASSERT_EQ(Names(), (NameList{"Ball", "Crate"}));
    for (GameObject* go : History().Built())
        if (go->Name() == "Crate") {
            EXPECT_EQ(go->GetTransform()->Position(), glm::vec3(1, 0, 1)) << "where it went";
        }
    ASSERT_TRUE(History().Undo());  // the ball
    Steps(1);
    EXPECT_EQ(Names(), (NameList{"Crate"}));
    ASSERT_TRUE(History().Redo());
    ASSERT_TRUE(History().Redo());
    Steps(1);
    EXPECT_EQ(Names(), (NameList{"Ball"}));
    EXPECT_FALSE(History().Redo());

    // A new placement drops what could be redone.
    History().Undo();
    PlaceAt("cone", {0, 0, 5});
    EXPECT_EQ(History().RedoCount(), 0);
}

TEST_F(BuildHistory, ClearingEverythingIsOneStep) {
    PlaceAt("crate", {0, 0, 0});
    PlaceAt("plank", {2, 0, 0});
    PlaceAt("wall", {5, 0, 0});
    Creator().CancelBuild();
    EXPECT_EQ(History().ClearAll(), 3);
    Steps(1);
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(History().ClearAll(), 0) << "nothing left, no step";
    ASSERT_TRUE(History().Undo());
    Steps(1);
    EXPECT_EQ(Names(), (NameList{"Crate", "Plank", "Wall"}));
}

class SavedScenes : public BuildHistory {
protected:
    void SetUp() override {
        BuildHistory::SetUp();
        Storage::SetDataPath(_dir.Path());
    }
    void TearDown() override {
        Storage::SetDataPath("");
        BuildHistory::TearDown();
    }
    TestSupport::TempDir _dir;
};

TEST_F(SavedScenes, ASaveComesBackAsItWas) {
    PlaceAt("crate", {1, 0, 2});
    Creator().RotateLeft();
    PlaceAt("barrel", {-3, 0, 0.5f});
    Creator().CancelBuild();
    std::string error;
    ASSERT_TRUE(History().SaveScene("my fort", &error)) << error;
    EXPECT_FALSE(History().SaveScene("../escape", &error));
    EXPECT_FALSE(History().SaveScene("", &error));

    History().ClearAll();
    PlaceAt("wall", {9, 0, 9});
    Creator().CancelBuild();
    const BuildingHistory::LoadReport report = History().LoadScene("my fort");
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.loaded, 2);
    EXPECT_TRUE(report.skipped.empty());
    Steps(1);
    EXPECT_EQ(Names(), (NameList{"Barrel", "Crate"})) << "the save replaces what was built";
    EXPECT_EQ(History().UndoCount(), 0);
    for (GameObject* go : History().Built()) {
        if (go->Name() != "Barrel") continue;
        EXPECT_EQ(go->GetTransform()->Position(), glm::vec3(-3, 0, 0.5f));
        const glm::vec3 f = go->GetTransform()->Rotation() * glm::vec3(0, 0, 1);
        EXPECT_NEAR(f.x, std::sqrt(0.5f), 1e-4f) << "turned 45 degrees";
    }
    // What was loaded is built like anything else: it can be deleted and the deletion undone.
    History().Built()[0]->GetComponent<DeletableBuilding>()->Delete();
    Steps(1);
    EXPECT_EQ(History().Built().size(), 1u);
    History().Undo();
    EXPECT_EQ(History().Built().size(), 2u);

    EXPECT_FALSE(History().LoadScene("nothing here").ok);
}

TEST_F(SavedScenes, ADamagedSaveLoadsWhatItCanAndSaysWhatItSkipped) {
    PlaceAt("crate", {0, 0, 0});
    Creator().CancelBuild();
    // An older build wrote no format number; this one has lost parts of three entries.
    const char* damaged = R"({"objects": [
        {"template": "templates/catalogue/ball.json", "position": [1, 0, 1]},
        {"template": "templates/catalogue/cone.json", "position": [1, "x", 1]},
        {"template": "templates/catalogue/gone.json", "position": [0, 0, 0]},
        {"template": "templates/props/crate.json", "position": [0, 0, 0]},
        {"template": "/etc/passwd", "position": [0, 0, 0]},
        {"template": "templates/catalogue/plank.json", "position": [0, 0, 0], "rotation": [0, 0, 0, 0]},
        {"template": "templates/catalogue/wall.json", "position": [1e30, 0, 0]},
        7,
        {"template": "templates/catalogue/pillar.json", "position": [2, 0, 2], "rotation": [0, 0, 0, 1], "colour": "red"}
    ]})";
    const BuildingHistory::LoadReport report = History().LoadSceneText(damaged, "test save");
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.loaded, 2);
    EXPECT_EQ(report.skipped.size(), 7u);
    Steps(1);
    EXPECT_EQ(Names(), (NameList{"Ball", "Pillar"}));
    EXPECT_GE(_log.Count(LogLevel::Warning), 7);

    // Not a save at all: nothing is touched.
    for (const char* text : {"", "{", "[1, 2]", R"({"objects": 3})", R"({"format": "one", "objects": []})"}) {
        const BuildingHistory::LoadReport bad = History().LoadSceneText(text, "test save");
        EXPECT_FALSE(bad.ok) << text;
        EXPECT_FALSE(bad.error.empty()) << text;
    }
    Steps(1);
    EXPECT_EQ(Names(), (NameList{"Ball", "Pillar"}));
}

}  // namespace
}  // namespace Testing

namespace Testing {
namespace {

// Bots that come back through the history are held to the bot limit (3 in the fixture) like
// bots placed from the catalogue: a save of more bots, or an undone clearing after new bots
// arrived, brings back only as many as there is room for, and says how many stayed away.
TEST_F(SavedScenes, BotsComeBackOnlyWhileTheLimitHasRoom) {
    const char* four = R"({"objects": [
        {"template": "templates/bots/bot_grunt.json", "position": [0, 0, 0]},
        {"template": "templates/bots/bot_scout.json", "position": [2, 0, 0]},
        {"template": "templates/catalogue/ball.json", "position": [4, 0, 4]},
        {"template": "templates/bots/bot_heavy.json", "position": [4, 0, 0]},
        {"template": "templates/bots/bot_grunt.json", "position": [6, 0, 0]}
    ]})";
    const BuildingHistory::LoadReport report = History().LoadSceneText(four, "test save");
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.loaded, 4) << "three bots and the ball";
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_NE(report.skipped[0].find("bot limit"), std::string::npos) << report.skipped[0];
    Steps(2);
    EXPECT_EQ(Limit().CurrentBotsCount(), 3);

    EXPECT_EQ(History().ClearAll(), 4);
    Steps(2);
    EXPECT_EQ(Limit().CurrentBotsCount(), 0);
    // Two bots come from elsewhere (a spawner, say) while the clearing waits to be undone.
    std::string error;
    GameObject* proto = GetWorld().Assets().LoadTemplate("templates/bots/bot_grunt.json", error);
    ASSERT_NE(proto, nullptr) << error;
    Engine::Instantiate(*proto, glm::vec3(-4, 0, 0), glm::quat(1, 0, 0, 0));
    Engine::Instantiate(*proto, glm::vec3(-6, 0, 0), glm::quat(1, 0, 0, 0));
    _log.Clear();
    ASSERT_TRUE(History().Undo());
    Steps(2);
    EXPECT_EQ(Limit().CurrentBotsCount(), 3) << "one of the three fits";
    EXPECT_EQ(Names().size(), 2u) << "the ball and one bot";
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "2 bot(s) stayed away")) << "two stayed away, told at once";
}

}  // namespace
}  // namespace Testing
