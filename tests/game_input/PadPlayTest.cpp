// The game's level played by a gamepad alone, as a script plays it: building from the catalogue
// (walked with the d-pad, picked with south, placed with the right shoulder, deleted with the
// left), and the weapons by the quick bar and the weapon list.
#include <gtest/gtest.h>

#include <cmath>

#include "app/InputScript.h"
#include "app/ScriptPlayer.h"
#include "engine/core/Core.h"
#include "engine/core/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/MenuNavigation.h"
#include "game/BuildingSystem/BuildableObject.h"
#include "game/BuildingSystem/BuildingAimTarget.h"
#include "game/BuildingSystem/BuildingController.h"
#include "game/BuildingSystem/BuildingCreator.h"
#include "game/BuildingSystem/BuildingHistory.h"
#include "game/BuildingSystem/BuildingPivot.h"
#include "game/player/UserControlThirdPerson.h"
#include "game/weapons/Inventory.h"

using namespace Engine;

namespace {

// Each test loads the level afresh, hands Play one whole script, and then alternates Until with
// checks. Script times and Until times are both points on the world's clock, so a check belongs
// between the event it looks at and the next one.
class PadPlay : public ::testing::Test {
protected:
    void SetUp() override {
        _world = std::make_unique<World>();
        const LoadResult loaded = SceneLoader::LoadLevel(*_world, "levels/sandbox.json");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the world
        // and the creator without checking them again.
        ASSERT_TRUE(loaded.ok) << loaded.error;
        // Half a second of frames lets the level settle and still ends before the scripts' first
        // event at 1.0.
        _world->StepFrames(30, 1.0f / 60);
        BuildingSystem::BuildingController* controller = BuildingSystem::BuildingController::Instance(*_world);
        ASSERT_NE(controller, nullptr);
        _creator = controller->GetBuildingCreator();
        _history = controller->GetComponent<BuildingSystem::BuildingHistory>();
        ASSERT_TRUE(_creator && _history);
    }
    // Plays `text` (times from one second on) from here.
    void Play(const char* text) {
        Sandbox::InputScript script;
        std::vector<std::string> errors;
        // A failed assertion returns from Play only, not from the calling test. The message is
        // built only on failure, and then needs at least one entry in the errors.
        ASSERT_TRUE(Sandbox::ParseInputScript(text, "pad", script, errors)) << errors.front();
        _script = std::make_unique<Sandbox::ScriptPlayer>(*_world, std::move(script), nullptr);
    }
    // Takes a moment on the clock, not a duration: Until(1.9) after Until(1.3) runs about 0.6 s,
    // and a moment already past runs no frame. It stops on the first frame at or after the time
    // given.
    void Until(double seconds) {
        while (_world->GetClock().unscaledTime < seconds) _world->StepFrames(1, 1.0f / 60);
    }
    bool Shown(const char* path) const {
        // A path that finds nothing also counts as not shown, so a false result means something
        // only where the same path is seen shown elsewhere in the test.
        const GameObject* go = _world->Find(path);
        return go && go->ActiveInHierarchy();
    }
    std::string Focus(const char* path) const {
        const GameObject* go = _world->Find(path);
        const auto* navigation = go ? go->GetComponent<MenuNavigation>() : nullptr;
        const Button* focused = navigation ? navigation->Selected() : nullptr;
        // An empty name stands for a missing object, one without MenuNavigation, or a menu with
        // nothing selected.
        return focused ? focused->GetGameObject()->Name() : "";
    }
    std::string InHand() const { return Inventory::SelectedWeapon(*_world); }

    // Members are destroyed in reverse order: the script player goes before the world it drives,
    // and the log capture, made before the level loads, outlasts both.
    LogCapture _log;
    std::unique_ptr<World> _world;
    std::unique_ptr<Sandbox::ScriptPlayer> _script;
    BuildingSystem::BuildingCreator* _creator = nullptr;
    BuildingSystem::BuildingHistory* _history = nullptr;
};

constexpr const char* Catalogue = "HUD/Building/Catalogue";

TEST_F(PadPlay, TheCatalogueOpensIsWalkedAndPicksAndTheShouldersPlaceAndDelete) {
    // The s key and the stick come while the catalogue is open, to show that they leave its focus
    // alone. A set value holds until the next one, hence the return to 0 0 at 1.6.
    Play(R"(1.0 tap <Gamepad>/rightShoulder
1.2 tap <Keyboard>/s
1.4 set <Gamepad>/leftStick 0 -1
1.6 set <Gamepad>/leftStick 0 0
2.0 tap <Gamepad>/dpad/down
2.2 tap <Gamepad>/dpad/down
2.4 tap <Gamepad>/dpad/down
2.45 tap <Gamepad>/dpad/down
2.6 tap <Gamepad>/dpad/right
2.8 tap <Gamepad>/dpad/left
3.0 tap <Gamepad>/buttonSouth
4.0 tap <Gamepad>/dpad/right
4.2 tap <Gamepad>/rightShoulder
5.0 tap <Gamepad>/buttonEast
5.2 tap <Gamepad>/leftShoulder
)");
    Until(1.9);
    ASSERT_TRUE(Shown(Catalogue));
    EXPECT_EQ(Focus(Catalogue), "Tab0") << "the keys and the left stick are the player's meanwhile";
    Until(2.5);
    EXPECT_EQ(Focus(Catalogue), "crate") << "down walks past the four tabs to the first entry";
    Until(2.9);
    EXPECT_EQ(Focus(Catalogue), "crate") << "right and left walk the row";
    const auto* player = _world->FindObjectOfType<UserControlThirdPerson>();
    ASSERT_NE(player, nullptr);
    // Counted at 2.9, just before south picks at 3.0, so a jump caused by that press would show at
    // 3.5.
    const int jumps = player->Intent().jumpPresses;
    Until(3.5);
    EXPECT_FALSE(Shown(Catalogue)) << "picking steps aside for the preview";
    EXPECT_EQ(player->Intent().jumpPresses, jumps) << "the pad's pick in a menu is no jump";
    ASSERT_NE(_creator->PreviewBuilding(), nullptr);
    EXPECT_EQ(_creator->SelectedTemplate()->GetGameObject()->Name(), "Crate");
    const std::string inHand = InHand();
    const glm::quat turn = _creator->PreviewRotation();

    Until(4.1);
    EXPECT_EQ(InHand(), inHand) << "with a preview the d-pad turns it and leaves the weapon";
    // The dot product of two unit quaternions is the cosine of half the angle between them, so
    // 22.5 degrees here means a turn of 45. The absolute value is needed because a quaternion and
    // its negative are the same rotation.
    EXPECT_NEAR(std::fabs(glm::dot(turn, _creator->PreviewRotation())), std::cos(glm::radians(22.5f)), 1e-4f);
    Until(4.6);
    ASSERT_EQ(_history->Built().size(), 1u);
    // A Ref reads as false once its object is destroyed, which lets the test ask about the copy
    // after the deletion; a raw pointer would dangle.
    const Ref<GameObject> placed(_history->Built().front());
    Until(5.1);
    EXPECT_EQ(_creator->PreviewBuilding(), nullptr) << "east stops building";
    // The copy sits where the pivot had glided to; the test brings it under the aim, which the
    // view keeps on the ground meanwhile.
    const auto* pivot = BuildingSystem::BuildingController::Instance(*_world)->GetBuildingPivot();
    // This has to happen between east at 5.0, which ends the preview, and the left shoulder at
    // 5.2, which deletes.
    placed->GetTransform()->SetPosition(pivot->AimTarget()->GetTransform()->Position());
    Until(5.6);
    EXPECT_FALSE(placed) << "the left shoulder deletes what the aim meets";
    EXPECT_EQ(_log.Count(LogLevel::Error), 0);
}

// Undo, redo, clearing and the saves sit on the placement row; d-pad down walks it as a menu,
// also with nothing selected, and east puts it away again.
TEST_F(PadPlay, DpadDownOpensThePlacementRowAsAMenuWithNothingSelected) {
    constexpr const char* Controls = "HUD/Building/Controls";
    // The first half picks the first entry, places one copy and cancels, so that Undo has
    // something to take back and nothing is selected when d-pad down comes at 3.0.
    Play(R"(1.0 tap <Gamepad>/rightShoulder
1.2 tap <Gamepad>/dpad/down
1.3 tap <Gamepad>/dpad/down
1.4 tap <Gamepad>/dpad/down
1.45 tap <Gamepad>/dpad/down
1.5 tap <Gamepad>/buttonSouth
1.7 tap <Gamepad>/leftStickPress
2.0 tap <Gamepad>/rightShoulder
2.4 tap <Gamepad>/buttonEast
3.0 tap <Gamepad>/dpad/down
3.2 tap <Gamepad>/dpad/right
3.4 tap <Gamepad>/dpad/right
3.6 tap <Gamepad>/dpad/right
3.8 tap <Gamepad>/dpad/right
4.0 tap <Gamepad>/buttonSouth
4.4 tap <Gamepad>/buttonEast
)");
    Until(1.8);
    ASSERT_NE(_creator->PreviewBuilding(), nullptr) << "the catalogue's first entry picked";
    EXPECT_TRUE(BuildingSystem::BuildingController::Instance(*_world)->GetBuildingPivot()->GridEnabled())
        << "the left stick's press snaps to the grid";
    Until(2.9);
    ASSERT_EQ(_history->Built().size(), 1u);
    ASSERT_EQ(_creator->PreviewBuilding(), nullptr);
    EXPECT_FALSE(Shown(Controls)) << "the row goes with the selection";
    Until(3.1);
    EXPECT_TRUE(Shown(Controls)) << "d-pad down brings it up for the pad";
    EXPECT_EQ(Focus(Controls), "Cancel");
    Until(3.9);
    // Four steps right from Cancel, at 3.2 to 3.8, run past the end of the first row and on to
    // Undo.
    EXPECT_EQ(Focus(Controls), "Undo") << "right walks the row into the second";
    Until(4.3);
    EXPECT_TRUE(_history->Built().empty()) << "south pressed Undo";
    EXPECT_TRUE(Shown(Controls)) << "the row stays for the next press";
    Until(4.6);
    EXPECT_FALSE(Shown(Controls)) << "east puts it away";
    EXPECT_FALSE(MenuNavigation::AnyOpen(*_world));
    EXPECT_EQ(_log.Count(LogLevel::Error), 0);
}

TEST_F(PadPlay, TheDpadSwitchesTheQuickBarAndWalksTheWeaponList) {
    // The wrap check rests on this start: the pistol is in the last filled slot, so one step right
    // has to come round to the first.
    ASSERT_EQ(InHand(), "Pistol");
    Play(R"(1.0 tap <Gamepad>/dpad/right
1.4 tap <Gamepad>/dpad/left
2.0 tap <Gamepad>/dpad/up
2.2 tap <Gamepad>/dpad/right
2.4 tap <Gamepad>/buttonSouth
3.0 tap <Gamepad>/dpad/up
3.2 tap <Gamepad>/buttonEast
)");
    Until(1.3);
    EXPECT_EQ(InHand(), "ToolGun") << "right from the last filled slot wraps round to the first";
    Until(1.9);
    // Left from the first slot wraps the other way, back to the last filled one.
    EXPECT_EQ(InHand(), "Pistol");
    Until(2.3);
    ASSERT_TRUE(Shown("HUD/Weapons/WeaponList"));
    EXPECT_EQ(Focus("HUD/Weapons/WeaponList"), "Rifle") << "the d-pad walks the list, not the quick bar";
    // Moving the focus changes nothing in the hand; the rifle is taken only when south is pressed
    // at 2.4.
    EXPECT_EQ(InHand(), "Pistol");
    Until(2.9);
    EXPECT_FALSE(Shown("HUD/Weapons/WeaponList")) << "choosing closes the list";
    EXPECT_EQ(InHand(), "Rifle");
    // The list reopens at 3.0 and east comes at 3.2, so 3.1 sees it open. Without that look, the
    // closed list at 3.5 could simply never have opened.
    Until(3.1);
    EXPECT_TRUE(Shown("HUD/Weapons/WeaponList"));
    Until(3.5);
    EXPECT_FALSE(Shown("HUD/Weapons/WeaponList")) << "east closes it";
    EXPECT_EQ(InHand(), "Rifle");
}

}  // namespace
