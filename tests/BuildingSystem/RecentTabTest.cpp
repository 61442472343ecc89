// The catalogue's Recent tab in the level's HUD: what was placed shows first, with its icon and
// name, and a template that no longer loads is passed over.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/core/SceneLoader.h"
#include "engine/ui/Image.h"
#include "game/BuildingSystem/BuildableObject.h"
#include "game/BuildingSystem/BuildingController.h"
#include "game/BuildingSystem/BuildingCreator.h"
#include "game/BuildingSystem/PropPanelUI.h"
#include "game/BuildingSystem/RecentCataloguePage.h"
#include "game/BuildingSystem/RecentTemplates.h"
#include "game/rewards/LocalizedTextExt.h"

using namespace Engine;
using namespace BuildingSystem;

namespace {

// Runs the real sandbox level, so the page, its entries and the creator are wired as in the game.
// Building feeds the list, Refresh fills the entries from it and returns how many are shown.
TEST(RecentTab, ShowsWhatWasPlacedNewestFirstAndPassesOverWhatNoLongerLoads) {
    LogCapture log;
    World world;
    const LoadResult loaded = SceneLoader::LoadLevel(world, "levels/sandbox.json");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    world.StepFrames(5, 1.0f / 60);
    const std::string page = "HUD/Building/Catalogue/Page3";
    GameObject* pageObject = world.Find(page);
    ASSERT_NE(pageObject, nullptr);
    auto* recent = pageObject->GetComponent<RecentCataloguePage>();
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->Refresh(), 0);
    EXPECT_TRUE(world.Find(page + "/Empty")->ActiveSelf()) << "a note stands in for an empty list";

    BuildingCreator* creator = BuildingController::Instance(world)->GetBuildingCreator();
    // Ball is placed before crate, so the crate must come first in the list.
    for (const char* path : {"templates/catalogue/ball.json", "templates/catalogue/crate.json"}) {
        GameObject* proto = world.Assets().LoadTemplate(path);
        ASSERT_NE(proto, nullptr) << path;
        creator->SetBuildMode(BuildMode::PROPS);
        creator->SetBuildingPrefab(proto->GetComponent<BuildableObject>());
        ASSERT_NE(creator->Build(), nullptr);
    }
    // Added last, this path is the newest of the three. Passing over it must move the crate up to
    // entry 0 and leave no gap, and Refresh reports 2 instead of 3.
    RecentTemplates::Of(world).Add("templates/catalogue/gone.json");  // a file since removed

    EXPECT_EQ(recent->Refresh(), 2);
    EXPECT_FALSE(world.Find(page + "/Empty")->ActiveSelf());
    const auto entry = [&](int i) { return world.Find(page + "/Recent" + std::to_string(i)); };
    ASSERT_TRUE(entry(0)->ActiveSelf());
    EXPECT_EQ(entry(0)->GetComponent<PropPanelUI>()->Template()->GetGameObject()->Name(), "Crate") << "newest first";
    // Compares the localization key and not the visible text, so the check does not depend on the
    // language.
    EXPECT_EQ(
        entry(0)->GetTransform()->Find("Label")->GetGameObject()->GetComponent<LocalizedTextExt>()->localizationKey,
        "building_item_crate");
    // An icon left transparent would fail here even though the entry itself is active.
    EXPECT_GT(entry(0)->GetTransform()->Find("Icon")->GetGameObject()->GetComponent<Image>()->color.a, 0.5f);
    EXPECT_EQ(entry(1)->GetComponent<PropPanelUI>()->Template()->GetGameObject()->Name(), "Ball");
    // Two templates are shown, so the third entry must be hidden.
    EXPECT_FALSE(entry(2)->ActiveSelf());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "gone.json"));

    // Picking a recent entry selects it for placement like any other.
    entry(1)->GetComponent<PropPanelUI>()->Select();
    // The crate was the last template selected above, so Ball can only come from the Select call.
    EXPECT_EQ(creator->SelectedTemplate()->GetGameObject()->Name(), "Ball");
}

}  // namespace
