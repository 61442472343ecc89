// Stored skin unlocks: the first start, skins added or removed between builds, damaged or
// older stored text, and the selected skin put on the character, now or once loading ends.
#include "engine/core/SceneLoader.h"
#include "game/player/Character.h"
#include "game/player/CharacterSkin.h"
#include "game/rewards/SkinsMetaData.h"
#include "game/rewards/SkinsScreen.h"
#include "rewards/RewardsTestSupport.h"

using namespace Engine;

namespace {

// Builds one object whose SkinsMetaData lists a template per id, so "runner" becomes
// templates/board/skin_runner.json. The order of the ids matters: the first stored list follows
// it, and so do the row numbers given to the skin screen.
Json Store(const std::vector<std::string>& skins) {
    Json db = Json::array();
    for (const std::string& s : skins)
        db.push_back({{"template", "templates/board/skin_" + s + ".json"}, {"component", "CharacterSkin"}});
    return {{"name", "Skins"}, {"components", Json::array({{{"type", "SkinsMetaData"}, {"_skinsDb", db}}})}};
}

Json Rig() { return {{"template", "templates/board/rig.json"}, {"name", "BoardRig"}, {"position", {2, 1.05, 3}}}; }

// The box is 1 m thick and centred at -0.5, so its top lies at y = 0, under the rig placed at
// 1.05.
Json Ground() {
    return {{"name", "Ground"},
            {"layer", "Ground"},
            {"position", {0, -0.5, 0}},
            {"components", Json::array({{{"type", "BoxCollider"}, {"_size", {50, 1, 50}}}})}};
}

class Skins : public Testing::RewardsTest {
protected:
    // The fatal assertion leaves only this helper, not the test that called it. The step gives the
    // loaded objects one frame before the test looks at them.
    void Load(const Json& objects) {
        const LoadResult r = SceneLoader::LoadLevelJson(GetWorld(), {{"objects", objects}}, "skins-test.json");
        ASSERT_TRUE(r.ok) << r.error;
        Step();
    }
    void LoadStore(const std::vector<std::string>& skins = {"runner", "miner"}) { Load(Json::array({Store(skins)})); }
    static std::string Stored() { return Prefs::GetString(SkinsMetaData::PrefsKey); }
    // Reads the skin from the character itself and not from the stored selection, so tests can
    // tell what is worn from what is saved. It is empty when there is no character, no skin object
    // or no CharacterSkin on it.
    std::string WornSkin() {
        Character* c = Character::Instance(GetWorld());
        if (!c || !c->SkinT()) return {};
        auto* skin = c->SkinT()->GetComponent<CharacterSkin>();
        return skin ? skin->SkinId() : std::string();
    }
};

TEST_F(Skins, TheFirstStartStoresEverySkinLockedInListOrderAndNoSelection) {
    LoadStore();
    EXPECT_TRUE(SkinsMetaData::IsLoaded(GetWorld()));
    // The test never calls Save: with nothing stored beforehand, loading the store writes this
    // first list by itself.
    EXPECT_EQ(Stored(), R"({"SkinsDataList":[{"Id":"runner","IsOpen":false},{"Id":"miner","IsOpen":false}],)"
                        R"("SelectedSkin":""})");
    EXPECT_FALSE(SkinsMetaData::IsOpen(GetWorld(), "runner"));
    // An id that isn't in the list reads as locked.
    EXPECT_FALSE(SkinsMetaData::IsOpen(GetWorld(), "nobody"));
}

TEST_F(Skins, ASkinNewInThisBuildStartsLockedAndIsStoredWithTheNextSave) {
    const std::string old = R"({"SkinsDataList":[{"Id":"runner","IsOpen":true}],"SelectedSkin":"runner"})";
    // The text has to be in the prefs before the store loads, because that is when it is read.
    Prefs::SetString(SkinsMetaData::PrefsKey, old);
    LoadStore();
    EXPECT_TRUE(SkinsMetaData::IsOpen(GetWorld(), "runner"));
    EXPECT_FALSE(SkinsMetaData::IsOpen(GetWorld(), "miner"));
    EXPECT_EQ(Stored(), old) << "loading writes nothing";
    EXPECT_TRUE(SkinsMetaData::OpenSkin(GetWorld(), "not-a-skin")) << "an unknown id changes nothing but saves";
    // The save writes the whole list from memory, so miner, added as locked during loading, now
    // appears after the entry that was already stored.
    EXPECT_EQ(Stored(), R"({"SkinsDataList":[{"Id":"runner","IsOpen":true},{"Id":"miner","IsOpen":false}],)"
                        R"("SelectedSkin":"runner"})");
}

// What a stored text can look like after an older build, a hand edit or damage, and what it must
// come back as: no unlock it shows is lost, and a save afterwards keeps them.
struct DamagedCase {
    const char* name;
    const char* stored;
    // Ids from the list that must read as unlocked after loading; those left out must read as
    // locked.
    std::vector<std::string> open;  // of the skin list (runner, miner)
    // The selection as loaded, which may name a skin that is no longer in the list.
    std::string selected;
    bool keptAside;                   // the unreadable text is kept under the damaged key
    std::vector<std::string> listed;  // ids in the stored list after the next save
};

// Whole entries are recovered from text that isn't a JSON object, and that text is also kept
// aside. The cut-off case saves miner, then runner is added after it as a known skin missing from
// the store. Of two entries with one id, the unlocked one wins. A numeric 1 and a bare id string
// both count as unlocked, but the string "yes" does not. A removed skin keeps its entry and its
// place, with new skins added behind it.
const std::vector<DamagedCase> DamagedCases = {
    {"cut off mid-entry",
     R"({"SkinsDataList":[{"Id":"miner","IsOpen":true},{"Id":"run)",
     {"miner"},
     "",
     true,
     {"miner", "runner"}},
    {"not JSON at all", "\x01garbage", {}, "", true, {"runner", "miner"}},
    {"an id twice",
     R"({"SkinsDataList":[{"Id":"miner","IsOpen":false},{"Id":"miner","IsOpen":true}],"SelectedSkin":""})",
     {"miner"},
     "",
     false,
     {"miner", "runner"}},
    {"a removed skin",
     R"({"SkinsDataList":[{"Id":"old","IsOpen":true},{"Id":"runner","IsOpen":true}],"SelectedSkin":"old"})",
     {"runner"},
     "old",
     false,
     {"old", "runner", "miner"}},
    {"an older build",
     R"({"SkinsDataList":[{"Id":"runner","IsOpen":1},"miner"]})",
     {"runner", "miner"},
     "",
     false,
     {"runner", "miner"}},
    {"wrong kinds", R"({"SkinsDataList":5,"SelectedSkin":3})", {}, "", false, {"runner", "miner"}},
    {"entries without ids",
     R"({"SkinsDataList":[{"IsOpen":true},null,{"Id":"miner","IsOpen":"yes"}]})",
     {},
     "",
     false,
     {"miner", "runner"}},
    {"a JSON list", R"([{"Id":"runner","IsOpen":true}])", {"runner"}, "", true, {"runner", "miner"}},
};

TEST_F(Skins, DamagedOrOlderStoredTextLoadsSafelyAndLosesNoUnlock) {
    for (const DamagedCase& c : DamagedCases) {
        SCOPED_TRACE(c.name);
        // The prefs and the world would otherwise carry over from the previous case. Clearing
        // everything also drops the damaged key, which the keptAside check needs, and a fresh
        // world has no store loaded yet.
        Prefs::DeleteAll();
        _world = std::make_unique<World>(Options());
        Prefs::SetString(SkinsMetaData::PrefsKey, c.stored);
        LoadStore();
        ASSERT_TRUE(SkinsMetaData::IsLoaded(GetWorld()));
        for (const char* id : {"runner", "miner"}) {
            const bool wanted = std::find(c.open.begin(), c.open.end(), id) != c.open.end();
            EXPECT_EQ(SkinsMetaData::IsOpen(GetWorld(), id), wanted) << id;
        }
        // In the removed-skin case this is still "old": loading doesn't clear a selection it can't
        // match.
        EXPECT_EQ(SkinsMetaData::MetaData(GetWorld()).selectedSkin, c.selected);
        EXPECT_EQ(Prefs::HasKey(SkinsMetaData::DamagedKey), c.keptAside);
        if (c.keptAside) {
            // The text is kept aside exactly as it was stored, not as a repaired version.
            EXPECT_EQ(Prefs::GetString(SkinsMetaData::DamagedKey), c.stored);
        }
        // A stored selection no longer in the list applies nothing.
        SkinsMetaData::ApplySelectedSkin(GetWorld());

        // Saving replaces the damaged text with a well-formed one, so the second parse must
        // succeed without a single warning and still show every unlock.
        ASSERT_TRUE(SkinsMetaData::Save(GetWorld()));
        SkinsData again;
        std::vector<std::string> warnings;
        ASSERT_TRUE(SkinsData::Parse(Stored(), again, warnings)) << Stored();
        EXPECT_TRUE(warnings.empty());
        std::vector<std::string> listed;
        for (const SkinSaveData& s : again.skinsDataList) listed.push_back(s.id);
        // Order counts here: stored entries come first in their stored order, followed by the
        // listed skins that were missing.
        EXPECT_EQ(listed, c.listed);
        for (const std::string& id : c.open) EXPECT_TRUE(again.Find(id) && again.Find(id)->isOpen) << id;
    }
}

TEST(SkinsData, AHugeOrDeeplyBrokenStoredTextIsReadInOnePass) {
    // A cut-off record whose last id runs on for 300000 bytes, and a long run of unclosed entries.
    const std::string huge = R"({"SkinsDataList":[{"Id":"miner","IsOpen":true},{"Id":")" + std::string(300000, 'x');
    std::string text = R"({"SkinsDataList":[)";
    // Each entry is complete, but the list and the record are never closed. No time limit is
    // checked; a reader that starts over at each entry would show up as a very slow run.
    for (int i = 0; i < 20000; ++i) text += R"({"Id":"s)" + std::to_string(i) + R"(","IsOpen":true},)";
    const std::string many = text;
    for (const std::string* text : {&huge, &many}) {
        SkinsData data;
        std::vector<std::string> warnings;
        // False means that the text wasn't readable as a whole, yet the entries that could be
        // recovered are still in `data`: miner from the first text, s0 from the second.
        EXPECT_FALSE(SkinsData::Parse(*text, data, warnings));
        ASSERT_FALSE(data.skinsDataList.empty());
        EXPECT_TRUE(data.skinsDataList.front().isOpen);
    }
    SkinsData data;
    std::vector<std::string> warnings;
    SkinsData::Parse(many, data, warnings);
    // Every complete entry is recovered, from s0 to s19999, not just the first few.
    EXPECT_EQ(data.skinsDataList.size(), 20000u);
    // An escaped quote inside an id is part of the id.
    EXPECT_FALSE(SkinsData::Parse(R"({"SkinsDataList":[{"Id":"a\"b","IsOpen":true},{"Id)", data, warnings));
    // The stored id is written with a backslash before the quote, but it is looked up without one,
    // so recovery has to undo the escape.
    ASSERT_NE(data.Find("a\"b"), nullptr);
}

TEST_F(Skins, TheSelectedSkinWaitsForTheLoadAndKeepsTheSkinsPlace) {
    Prefs::SetString(
        SkinsMetaData::PrefsKey,
        R"({"SkinsDataList":[{"Id":"runner","IsOpen":true},{"Id":"miner","IsOpen":true}],"SelectedSkin":"miner"})");
    // The character first: it asks for its skin before the store has loaded.
    Load(Json::array({Ground(), Rig()}));
    EXPECT_FALSE(SkinsMetaData::IsLoaded(GetWorld()));
    EXPECT_EQ(WornSkin(), "runner") << "the rig's own skin until the store loads";
    // Position and rotation are copied now because the swap removes this skin object; `before`
    // must not be used after the load below.
    Engine::Transform* before = Character::Instance(GetWorld())->SkinT()->GetTransform();
    const glm::vec3 position = before->Position();
    const glm::quat rotation = before->Rotation();

    // Additive loading keeps the ground and the character that is already waiting for its skin.
    const LoadResult r = SceneLoader::LoadLevelJson(
        GetWorld(), {{"objects", Json::array({Store({"runner", "miner"})})}}, "add.json", LoadSceneMode::Additive);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(SkinsMetaData::IsLoaded(GetWorld()));
    // No frame is stepped between the load and this check, so the waiting selection has to be
    // applied as part of loading.
    EXPECT_EQ(WornSkin(), "miner") << "applied right after the load";
    Engine::Transform* after = Character::Instance(GetWorld())->SkinT()->GetTransform();
    EXPECT_NEAR(glm::distance(after->Position(), position), 0.0f, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(after->Rotation(), rotation)), 1.0f, 1e-5f);
    // The replaced skin may stay until the frame ends, so the skins are counted after a step.
    Step();
    EXPECT_EQ(Character::Instance(GetWorld())->GetGameObject()->GetComponentsInChildren<CharacterSkin>().size(), 1u)
        << "the old skin is gone";

    // Choosing stores the selection and swaps the skin in play.
    SkinsMetaData::ApplySkin(GetWorld(), *SkinsMetaData::FindSkin(GetWorld(), "runner"));
    EXPECT_EQ(WornSkin(), "runner");
    EXPECT_NE(Stored().find(R"("SelectedSkin":"runner")"), std::string::npos);
}

}  // namespace

namespace {

// The same row is chosen twice: the first choice unlocks the skin through the ad, and only the
// second one selects it.
TEST_F(Skins, TheSkinScreensAdUnlocksALockedSkinStoredBeforeItSaysSoThenWearsIt) {
    Load(Json::array({Store({"runner", "miner"}),
                      {{"name", "Ads"}, {"components", Json::array({{{"type", "AdsInit"}}})}},
                      {{"name", "Screen"}, {"components", Json::array({{{"type", "SkinsScreen"}}})}}}));
    auto* screen = GetWorld().Find("Screen")->GetComponent<SkinsScreen>();
    AdsInit::DemoDisableAds(GetWorld());  // a reward is paid at once
    // Row 1 is miner, the second id given to Store.
    screen->Choose(1);
    EXPECT_TRUE(SkinsMetaData::IsOpen(GetWorld(), "miner"));
    // The unlock is looked for in the stored text as well as in memory, since a reward that isn't
    // saved would be lost with the next start.
    EXPECT_NE(Stored().find(R"({"Id":"miner","IsOpen":true})"), std::string::npos);
    EXPECT_EQ(SkinsScreen::StateOf(GetWorld(), "miner"), SkinsScreen::RowState::Unlocked);
    // Runner was never unlocked, so the ad must have paid for the chosen row alone.
    EXPECT_EQ(SkinsScreen::StateOf(GetWorld(), "runner"), SkinsScreen::RowState::Locked);
    screen->Choose(1);
    EXPECT_EQ(SkinsScreen::StateOf(GetWorld(), "miner"), SkinsScreen::RowState::Selected);
    EXPECT_NE(Stored().find(R"("SelectedSkin":"miner")"), std::string::npos);
    // The store has two rows, 0 and 1, so 7 is out of range and the selection made before must
    // stay.
    screen->Choose(7);  // no such row: nothing happens
    EXPECT_EQ(SkinsMetaData::MetaData(GetWorld()).selectedSkin, "miner");
}

}  // namespace
