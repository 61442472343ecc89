// The catalogue: icons made from templates (inert copies, framed with the origin), the entries,
// tabs and the row layout, and the building canvas that follows the selection.
#include <algorithm>

#include "BuildingSystem/BuildingFixture.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/render/Render.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/Bots/BotBehaviour.h"
#include "game/BuildingSystem/BuildingSystemCanvas.h"
#include "game/BuildingSystem/BuildingsUICategories.h"
#include "game/BuildingSystem/BuildingsUICategoriesButton.h"
#include "game/BuildingSystem/GetPrefabSprite.h"
#include "game/BuildingSystem/HorizontalGrid.h"
#include "game/BuildingSystem/PropPanelUI.h"
#include "render/RenderFixture.h"

using namespace Engine;
using namespace BuildingSystem;

namespace Testing {
namespace {

// A crate drawn 20 units away from its own origin, with a body and a bot brain that an icon
// must never bring to life.
constexpr const char* FarTemplate = R"({"name": "Far", "components": [
    {"type": "Rigidbody"}, {"type": "BotBehaviour"}],
  "children": [{"name": "Mesh", "position": [20, 0, 0],
                "components": [{"type": "MeshRenderer", "mesh": "box", "_materials": [{"asset": "materials/level_crate.json"}]},
                               {"type": "BoxCollider"}]}]})";

// A row is centred on 0 and each result is the centre of an item. For widths 100 and 50 with gap
// 10 the row is 160 wide and starts at -80, so the centres are -80 + 50 = -30 and 30 + 25 = 55. A
// single item has no neighbour, so even a gap of 999 leaves it at 0.
TEST(HorizontalGridLayout, CentresTheRowInListOrder) {
    struct Case {
        std::vector<float> widths;
        float gap;
        std::vector<float> expected;
    } cases[] = {
        {{100}, 10, {0}}, {{100}, 999, {0}}, {{100, 50}, 10, {-30, 55}}, {{20, 20, 20}, 5, {-25, 0, 25}}, {{}, 10, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(HorizontalGrid::Positions(c.widths, c.gap), c.expected);
}

using Catalogue = BuildingFixture;

// Checks the framing as plain numbers first, then makes real icons and compares the world before
// and after.
TEST_F(Catalogue, AnIconFramesTheOriginAndAFarRendererAndLeavesNothingAlive) {
    std::string error;
    GameObject* far = SceneLoader::BuildObject(GetWorld(), Json::parse(FarTemplate), "test", error);
    ASSERT_NE(far, nullptr) << error;
    // The original must have had its first frame before the counts below are taken, or its own
    // start could be mistaken for the work of an icon copy.
    Steps(1);
    const Bounds box = GetPrefabSprite::CopyBounds(*far);
    // The mesh is a box centred at x = 20 that reaches to 20.5, while the origin lies at 0. The
    // bounds must span both.
    EXPECT_LE(box.Min().x, 0.0f);
    EXPECT_GE(box.Max().x, 20.5f);
    // The view direction is +Z, so the camera has to stand in front of the box at a smaller z and
    // its far plane has to lie behind the largest z.
    const GetPrefabSprite::Framing f = GetPrefabSprite::Frame(box, {0, 0, 1});
    // The size is a half extent: the span from 0 to 20.5 needs at least 10.25.
    EXPECT_GE(f.orthographicSize, 10.25f) << "half the width of origin and box";
    EXPECT_NEAR(f.position.x, box.center.x, 1e-4f);
    EXPECT_LT(f.position.z, box.Min().z);
    EXPECT_GT(f.position.z + f.farClip, box.Max().z) << "the far plane reaches past the box";

    // The listeners are added after the original was created, so what they count comes from the
    // icon copies alone.
    int created = 0, destroyed = 0;
    Bots::BotBehaviour::OnCreated(GetWorld()).Add([&] { ++created; });
    Bots::BotBehaviour::OnDestroyed(GetWorld()).Add([&] { ++destroyed; });
    const int counted = Limit().CurrentBotsCount();  // the live original's own brain
    // Baselines that include the live original; the icons must leave them as they are.
    const size_t bodies = GetWorld().FindObjectsOfType<Rigidbody>().size();
    const size_t brains = GetWorld().FindObjectsOfType<Bots::BotBehaviour>().size();
    auto a = GetPrefabSprite::GetSpriteFromPrefab(*far);
    auto b = GetPrefabSprite::GetSpriteFromPrefab(*far);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a->texture.get(), b->texture.get()) << "never cached across entries";
    EXPECT_EQ(a->size(), glm::vec2(256, 256));
    // Steps pass before counting again, so a copy that was left behind or came to life late would
    // show up.
    Steps(2);
    EXPECT_EQ(GetWorld().FindObjectsOfType<Rigidbody>().size(), bodies);
    EXPECT_EQ(GetWorld().FindObjectsOfType<Bots::BotBehaviour>().size(), brains);
    // Both counters can only grow, so a sum of 0 means that neither event fired.
    EXPECT_EQ(created + destroyed, 0) << "an icon does not change the bot counts";
    EXPECT_EQ(Limit().CurrentBotsCount(), counted);
    // The camera outlives the icons it drew, which is why it must be disabled and has a destroy
    // call of its own.
    ASSERT_NE(GetPrefabSprite::IconCamera(GetWorld()), nullptr);
    EXPECT_FALSE(GetPrefabSprite::IconCamera(GetWorld())->Enabled()) << "never a view of the level";
    GetPrefabSprite::DestroyCamera(GetWorld());
    EXPECT_EQ(GetPrefabSprite::IconCamera(GetWorld()), nullptr);
    EXPECT_TRUE(GetPrefabSprite::GetSpriteFromPrefab(*far)) << "made again on the next icon";
}

class CatalogueUi : public BuildingFixture {
protected:
    // An entry as the catalogue has it: a button with a frame and an icon.
    PropPanelUI* Entry(const std::string& name, const std::string& templatePath, const std::string& mode = "PROPS") {
        // Frame and Icon are references by name to the two children built below, so the names must
        // match.
        Json entry = {{"type", "PropPanelUI"},
                      {"_typeOfBuilding", mode},
                      {"_selectImage", {{"ref", "Frame"}}},
                      {"_imageIco", {{"ref", "Icon"}}}};
        // With an empty path the key is left out altogether, which makes an entry with no
        // template.
        if (!templatePath.empty()) entry["template"] = {{"template", templatePath}};
        const Json o = {
            {"name", name},
            {"components",
             Json::array({{{"type", "RectTransform"}}, {{"type", "Image"}}, {{"type", "Button"}}, entry})},
            {"children", Json::array({{{"name", "Frame"}, {"components", Json::array({{{"type", "Image"}}})}},
                                      {{"name", "Icon"}, {"components", Json::array({{{"type", "Image"}}})}}})}};
        std::string error;
        GameObject* go = SceneLoader::BuildObject(GetWorld(), o, "test", error);
        EXPECT_NE(go, nullptr) << error;
        // Null after a failed build; the calling test asserts on it before use.
        return go ? go->GetComponent<PropPanelUI>() : nullptr;
    }
};

// Invokes the buttons' click events directly, so no pointer or layout is needed.
TEST_F(CatalogueUi, AClickSelectsTheTemplateAndFramesOnlyThatEntry) {
    PropPanelUI* crate = Entry("Crate", "templates/catalogue/crate.json");
    PropPanelUI* ball = Entry("Ball", "templates/catalogue/ball.json");
    PropPanelUI* empty = Entry("Empty", "");
    // The icons are looked at after the first frame, not straight after the build.
    Steps(1);
    ASSERT_TRUE(crate && ball && empty);
    EXPECT_TRUE(crate->GetTransform()->Find("Icon")->GetGameObject()->GetComponent<Image>()->sprite);
    EXPECT_FALSE(empty->GetTransform()->Find("Icon")->GetGameObject()->GetComponent<Image>()->sprite);

    crate->GetComponent<Button>()->OnClick.Invoke();
    EXPECT_TRUE(crate->Selected());
    ASSERT_NE(Creator().SelectedTemplate(), nullptr);
    EXPECT_EQ(Creator().SelectedTemplate()->GetGameObject()->Name(), "Crate");
    ball->GetComponent<Button>()->OnClick.Invoke();
    EXPECT_FALSE(crate->Selected());
    EXPECT_TRUE(ball->Selected());
    // The choice is now made in the opposite direction. Going from crate to ball alone would not
    // show that an earlier entry can clear a later one.
    crate->GetComponent<Button>()->OnClick.Invoke();
    EXPECT_FALSE(ball->Selected()) << "an entry enabled before its neighbour still clears it";
    // Back to the ball, so the checks on the empty entry and on cancelling start from a known
    // selection.
    ball->GetComponent<Button>()->OnClick.Invoke();
    EXPECT_EQ(Creator().Mode(), BuildMode::PROPS);

    empty->GetComponent<Button>()->OnClick.Invoke();
    EXPECT_TRUE(ball->Selected()) << "an empty entry ignores clicks";
    EXPECT_FALSE(empty->Selected());
    // Cancelling ends the creator's build; the frame belongs to the catalogue entry and is
    // separate from it.
    Creator().CancelBuild();
    EXPECT_TRUE(ball->Selected()) << "cancelling keeps the frame";
}

// Here the entry gets a path as plain text in _templatePath instead of a resolved template
// reference, so the object itself still builds and the missing file is the entry's own matter.
TEST_F(CatalogueUi, ABotEntryWhoseTemplateIsMissingSaysSoAndStaysEmpty) {
    const Json o = {{"name", "Bot"},
                    {"components", Json::array({{{"type", "RectTransform"}},
                                                {{"type", "Button"}},
                                                {{"type", "PropPanelUI"},
                                                 {"_typeOfBuilding", "BOTS"},
                                                 {"_templatePath", "templates/bots/none_such.json"}}})}};
    std::string error;
    GameObject* go = SceneLoader::BuildObject(GetWorld(), o, "test", error);
    ASSERT_NE(go, nullptr) << error;
    Steps(1);
    // Exactly one: the missing template is reported, and not repeated.
    EXPECT_EQ(_log.Count(LogLevel::Warning), 1);
    // Calls Select itself rather than the button. Neither the selection nor the mode may change,
    // so the BOTS of this entry must not reach the creator.
    go->GetComponent<PropPanelUI>()->Select();
    EXPECT_EQ(Creator().SelectedTemplate(), nullptr);
    EXPECT_EQ(Creator().Mode(), BuildMode::PROPS);
}

TEST_F(CatalogueUi, TabsMarkOnlyTheChosenOne) {
    Json tabs = Json::array();
    Json refs = Json::array();
    // Tabs and references are filled in the same loop, so index i in _buttons is the child named
    // Tab i. Each tab marks itself through its own Image.
    for (int i = 0; i < 3; ++i) {
        tabs.push_back({{"name", "Tab" + std::to_string(i)},
                        {"components", Json::array({{{"type", "Image"}},
                                                    {{"type", "BuildingsUICategoriesButton"},
                                                     {"_selectedImage", {{"ref", "Tab" + std::to_string(i)}}}}})}});
        refs.push_back({{"ref", "Tab" + std::to_string(i)}});
    }
    const Json o = {{"name", "Tabs"},
                    {"components", Json::array({{{"type", "BuildingsUICategories"}, {"_buttons", refs}}})},
                    {"children", tabs}};
    std::string error;
    GameObject* go = SceneLoader::BuildObject(GetWorld(), o, "test", error);
    ASSERT_NE(go, nullptr) << error;
    Steps(1);
    auto* categories = go->GetComponent<BuildingsUICategories>();
    // Reads every tab afresh on each call. Comparing the whole list shows that the others are off
    // as well as that the chosen one is on.
    auto selected = [&] {
        std::vector<bool> out;
        for (auto* b : go->GetComponentsInChildren<BuildingsUICategoriesButton>()) out.push_back(b->IsSelected());
        return out;
    };
    EXPECT_EQ(selected(), (std::vector<bool>{true, false, false})) << "tab 0 on the first frame";
    categories->SetCategoryIndex(2);
    EXPECT_EQ(categories->CategoryIndex(), 2);
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, true}));
    // The three tabs have indices 0 to 2, so 7 is out of range and the earlier choice of 2 must
    // stand.
    categories->SetCategoryIndex(7);
    EXPECT_EQ(categories->CategoryIndex(), 2) << "a tab that is not there changes nothing";
}

// Walks one canvas through its states in order: nothing selected, selected, placed, cancelled.
// Each part relies on the state left by the one before.
TEST_F(CatalogueUi, TheCanvasFollowsTheSelectionAndTheBuildKeyOpensTheCatalogue) {
    // The three panels start inactive, so an active one later was opened by the canvas.
    // _gridActivator takes the Grid object, while _gridSelectImage names a component to get the
    // Image on that same object.
    const Json o = {
        {"name", "Canvas"},
        {"components", Json::array({{{"type", "BuildingSystemCanvas"},
                                     {"_control", {{"ref", "Controls"}}},
                                     {"_gridActivator", {{"ref", "Grid"}}},
                                     {"_gridSelectImage", {{"ref", "Grid"}, {"component", "Image"}}},
                                     {"_catalogue", {{"ref", "Catalogue"}}}}})},
        {"children",
         Json::array({{{"name", "Controls"}, {"active", false}},
                      {{"name", "Grid"}, {"active", false}, {"components", Json::array({{{"type", "Image"}}})}},
                      {{"name", "Catalogue"}, {"active", false}}})}};
    std::string error;
    GameObject* go = SceneLoader::BuildObject(GetWorld(), o, "test", error);
    ASSERT_NE(go, nullptr) << error;
    Steps(1);
    auto child = [&](const char* name) { return go->GetTransform()->Find(name)->GetGameObject(); };
    Keyboard& keys = GetWorld().Get<InputSystem>()->GetKeyboard();
    // The key is held for one step and released for another. Without the release, the second press
    // further down would not be a new press.
    keys.Press(Key::F);
    Steps(1);
    keys.Release(Key::F);
    Steps(1);
    EXPECT_TRUE(child("Catalogue")->ActiveSelf()) << "nothing selected: the key opens the catalogue";

    // No step follows the selection: the canvas has to react within this call, not on the next
    // frame.
    Creator().SetBuildingPrefab(Template("crate"));
    EXPECT_TRUE(child("Controls")->ActiveSelf());
    EXPECT_TRUE(child("Grid")->ActiveSelf());
    EXPECT_FALSE(child("Catalogue")->ActiveSelf()) << "out of the way of the preview";
    go->GetComponent<BuildingSystemCanvas>()->GridPressed();
    // The grid mark, unlike the panels, is given a frame before it is checked.
    Steps(1);
    EXPECT_TRUE(child("Grid")->GetComponent<Image>()->Enabled());

    // The same key as before, but with a template selected it builds. The catalogue must stay
    // closed this time.
    keys.Press(Key::F);
    Steps(1);
    EXPECT_EQ(History().Built().size(), 1u) << "something selected: the key places it";
    EXPECT_FALSE(child("Catalogue")->ActiveSelf());
    go->GetComponent<BuildingSystemCanvas>()->CancelPressed();
    EXPECT_FALSE(child("Controls")->ActiveSelf());
    EXPECT_FALSE(child("Grid")->ActiveSelf());
}

// Makes its own world with a render system and a real window, since these tests read pixels. It
// does not use the headless building fixture.
class IconRender : public ::testing::Test {
protected:
    void SetUp() override {
        _world = std::make_unique<World>(WorldOptions{});
        RenderSystem* render = _world->Get<RenderSystem>();
        ASSERT_NE(render, nullptr);
        std::string error;
        // A machine without a display skips these tests instead of failing them.
        if (!Testing::OpenTestWindow(*render, 640, 400, error))
            GTEST_SKIP() << "no display for render tests: " << error;
    }
    void TearDown() override {
        // The world goes first, then the screen size is put back, because the size is set through
        // a static call and the 640 by 400 of this window could otherwise reach later tests.
        _world.reset();
        Screen::SetSize(1280, 720);
    }
    // Counts the pixels whose low byte, the alpha, is above 128; a value of exactly 128 does not
    // count.
    static int Opaque(const Texture& t) {
        int n = 0;
        for (int y = 0; y < t.Height(); ++y)
            for (int x = 0; x < t.Width(); ++x) n += (t.GetPixelRGBA(x, y) & 0xFF) > 128 ? 1 : 0;
        return n;
    }
    std::unique_ptr<World> _world;
    LogCapture _log;
};

// The first half uses a catalogue template that is never placed in the level, the second an object
// built in the world.
TEST_F(IconRender, TwoIconsOfOneTemplateAreEqualPicturesAndAFarMeshStillShows) {
    GameObject* crate = _world->Assets().LoadTemplate("templates/catalogue/crate.json");
    ASSERT_NE(crate, nullptr);
    auto a = GetPrefabSprite::GetSpriteFromPrefab(*crate);
    auto b = GetPrefabSprite::GetSpriteFromPrefab(*crate);
    ASSERT_TRUE(a && b && a->texture && b->texture);
    // The pixels must match exactly, so nothing from the first icon may leak into the second.
    EXPECT_EQ(a->texture->Pixels(), b->texture->Pixels());
    const int crateCover = Opaque(*a->texture);
    // An icon has 65536 pixels. The cover must be above 6553, which rules out an almost empty
    // picture, and below the full number, which rules out a filled background.
    EXPECT_GT(crateCover, 256 * 256 / 10) << "the crate fills a good part of its icon";
    EXPECT_LT(crateCover, 256 * 256) << "on a transparent ground";

    std::string error;
    GameObject* far = SceneLoader::BuildObject(*_world, Json::parse(FarTemplate), "test", error);
    ASSERT_NE(far, nullptr) << error;
    auto farIcon = GetPrefabSprite::GetSpriteFromPrefab(*far);
    ASSERT_TRUE(farIcon && farIcon->texture);
    // One opaque pixel is enough: framing that ignored the offset of 20 units would leave the mesh
    // outside the picture and the count at 0.
    EXPECT_GT(Opaque(*farIcon->texture), 0) << "the far mesh is in the picture";
}

}  // namespace
}  // namespace Testing
