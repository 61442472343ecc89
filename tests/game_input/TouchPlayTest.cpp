// The game's level played by fingers only, on a phone-sized screen: the thumb stick, the look
// pad and the jump button held and tapped together, and the HUD that shows for touch and
// hides for the keyboard.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "app/InputScript.h"
#include "app/ScriptPlayer.h"
#include "engine/core/Core.h"
#include "engine/core/SceneLoader.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"
#include "game/BuildingSystem/BuildingHistory.h"
#include "game/input/Controls.h"
#include "game/input/InputLockObject.h"
#include "game/input/TouchButton.h"
#include "game/player/CameraController.h"
#include "game/ui/TouchHud.h"
#include "game/weapons/Inventory.h"
#include "game/weapons/ToolGun.h"
#include "game/weapons/WeaponAnimationSystem.h"
#include "game/weapons/WeaponCycler.h"

using namespace Engine;

namespace {

// Plays the sandbox level in a fresh world for each test, on a 2400 x 1080 screen with touch
// preferred. Finger commands go in through the input system, the world then steps at 60 frames a
// second, and the tests read the result from the player, the camera, the HUD and the captured log.
// Commands and steps alternate, because a command lets no time pass by itself. Further down, a
// parameterised test measures the HUD on several phone screens, and the last test lets a script
// move the fingers.
class TouchPlay : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(2400, 1080);
        _world = std::make_unique<World>();
        // Set before the level loads, so that anything reading it while loading already finds
        // touch preferred.
        TouchSettings::Of(*_world).touchFirst = true;
        const LoadResult loaded = SceneLoader::LoadLevel(*_world, "levels/sandbox.json");
        ASSERT_TRUE(loaded.ok) << loaded.error;
        _input = _world->Get<InputSystem>();
        _player = _world->Find("Player/Character");
        _camera = Camera::Main(*_world)->GetComponent<CameraController>();
        ASSERT_TRUE(_player && _camera);
        // Half a second of game time passes before a test takes its starting values.
        Step(30);
    }
    void TearDown() override {
        // The world goes first, so no live HUD sees the size change. The screen size is shared by
        // the whole process and must be put back for later tests.
        _world.reset();
        Screen::SetSize(1280, 720);
    }
    void Step(int frames = 1) { _world->StepFrames(frames, 1.0f / 60); }
    // A failed ASSERT leaves only this helper, so the test itself runs on after a refused command.
    void Touch(int id, const char* phase, glm::vec2 at) {
        ASSERT_TRUE(_input->ApplyCommand(fmt::format("touch {} {} {} {}", id, phase, at.x, at.y)));
    }
    // Averages two opposite corners: (100, 200) and (300, 260) give (200, 230). The layout is
    // brought up to date first, or the corners could be those of an earlier frame. A missing
    // element fails the test without stopping it.
    glm::vec2 Middle(const char* path) {
        GameObject* go = _world->Find(path);
        if (!go) {
            ADD_FAILURE() << "no active " << path;
            return {};
        }
        _world->Get<UISystem>()->UpdateLayout();
        glm::vec3 c[4];
        go->GetComponent<RectTransform>()->GetWorldCorners(c);
        return glm::vec2((c[0] + c[2]) * 0.5f);
    }
    glm::vec3 Where() const { return _player->GetTransform()->Position(); }

    // Declared before the world, so it is destroyed after it and is already there when SetUp loads
    // the level.
    LogCapture _log;
    std::unique_ptr<World> _world;
    // These three point into the world, which owns them; they must not be used once TearDown has
    // reset it.
    InputSystem* _input = nullptr;
    GameObject* _player = nullptr;
    CameraController* _camera = nullptr;
};

TEST_F(TouchPlay, StickLookAndJumpAtOnceMoveTurnAndLiftThePlayer) {
    const glm::vec3 start = Where();
    const float yaw = _camera->Yaw();
    const glm::vec2 thumb{340, 330};
    const glm::vec2 look{1500, 650};
    const glm::vec2 jump = Middle("HUD/Touch/Safe/Buttons/Jump");
    Touch(0, "down", thumb);
    // The press gets a frame of its own, so the move that follows is a drag away from that point.
    Step();
    Touch(0, "move", thumb + glm::vec2(0, 140));  // full forward
    Touch(1, "down", look);
    Step();
    float highest = start.y;
    for (int i = 1; i <= 60; ++i) {
        // The offset counts from the first point, not from the last move: 6 pixels at i = 1, 360
        // at i = 60, which is where the finger is lifted below.
        Touch(1, "move", look + glm::vec2(6.0f * static_cast<float>(i), 0));
        // The jump finger goes down before step 20 and up before step 24, so it is held for four
        // frames while the other two stay down.
        if (i == 20) Touch(2, "down", jump);
        if (i == 24) Touch(2, "up", jump);
        Step();
        // Sampled in every frame, since the player may be back on the ground when the loop ends.
        highest = std::max(highest, Where().y);
    }
    Touch(1, "up", look + glm::vec2(360, 0));
    // The stick finger is still down, so the player can go on walking through these frames.
    Step(30);
    const glm::vec3 end = Where();
    // Only x and z count, so the height of the jump cannot pass for walking.
    EXPECT_GT(glm::length(glm::vec2(end.x - start.x, end.z - start.z)), 2.0f) << "walked";
    EXPECT_GT(_camera->Yaw() - yaw, 20.0f) << "the look pad turned the camera to the right";
    EXPECT_GT(highest - start.y, 0.3f) << "jumped";
    EXPECT_FALSE(_log.Contains(LogLevel::Error, ""));
}

TEST_F(TouchPlay, TheThumbButtonsAimShootAndChangeTheWeapon) {
    auto* cycler = _world->Find("Player")->GetComponentInChildren<WeaponCycler>();
    auto* aim = _world->Find("Player")->GetComponentInChildren<WeaponAnimationSystem>();
    ASSERT_TRUE(cycler && aim);
    const int weapon = cycler->Current();
    auto tap = [&](const char* button, int id) {
        const glm::vec2 at = Middle(button);
        Touch(id, "down", at);
        Step(3);
        Touch(id, "up", at);
        Step(3);
    };
    tap("HUD/Touch/Safe/Buttons/Weapon", 0);
    // The choice wraps around: with three weapons, the one after index 2 is index 0.
    EXPECT_EQ(cycler->Current(), (weapon + 1) % cycler->Count());
    tap("HUD/Touch/Safe/Buttons/Aim", 1);
    EXPECT_TRUE(aim->IsAimOn());
    Step(30);
    tap("HUD/Touch/Safe/Buttons/Hit", 2);
    EXPECT_TRUE(_log.Contains("HitStarted"));
    // Aim is a toggle: it stayed on after the first tap was lifted, and this second tap turns it
    // off.
    tap("HUD/Touch/Safe/Buttons/Aim", 3);
    EXPECT_FALSE(aim->IsAimOn());
}

TEST_F(TouchPlay, AWindowThatLocksTheControlsMakesTheHeldStickLetGo) {
    auto& move = Controls::GameControls(*_world).Player().Move();
    Touch(0, "down", {340, 330});
    Step();
    Touch(0, "move", {340, 470});
    Step(2);
    // Without a stick that is really pushed here, the zero expected below would prove nothing.
    ASSERT_GT(move.ReadValue<glm::vec2>().y, 0.5f);
    _world->Find("HUD/RewardPanel")->SetActive(true);  // the question holds a lock while it shows
    Step(2);
    EXPECT_EQ(move.ReadValue<glm::vec2>(), glm::vec2(0.0f));
    Touch(0, "move", {340, 480});  // the same finger turns nothing more
    Step(2);
    EXPECT_EQ(move.ReadValue<glm::vec2>(), glm::vec2(0.0f));
    Touch(0, "up", {340, 480});
    _world->Find("HUD/RewardPanel")->SetActive(false);
    Step();
    // Hiding the panel must give its lock back, or the controls would stay locked.
    EXPECT_EQ(InputLockObject::LockCount(), 0);
}

TEST_F(TouchPlay, TheControlsHideForTheKeyboardAndComeBackAtTheNextTouch) {
    GameObject* controls = _world->Find("HUD/Touch/Safe");
    ASSERT_NE(controls, nullptr);
    auto* hud = _world->Find("HUD/Touch")->GetComponent<TouchHud>();
    GameObject* badge = _world->Find("HUD/RewardOffer")->GetTransform()->Find("Key")->GetGameObject();
    EXPECT_TRUE(hud->IsShown());
    EXPECT_FALSE(badge->ActiveSelf()) << "no keyboard badge on touch";
    _input->Press("<Keyboard>/w", InputSource::Backend);
    Step();
    EXPECT_FALSE(controls->ActiveSelf());
    EXPECT_TRUE(badge->ActiveSelf());
    // The key is let go before the touch, so no held key competes with the finger.
    _input->Release("<Keyboard>/w", InputSource::Backend);
    Step();
    Touch(0, "down", {1500, 500});
    Step();
    Touch(0, "up", {1500, 500});
    Step();
    EXPECT_TRUE(controls->ActiveSelf());
    // A pressed on-screen button is a virtual pad: it keeps the controls up.
    const glm::vec2 hit = Middle("HUD/Touch/Safe/Buttons/Hit");
    Touch(3, "down", hit);
    Step(3);
    Touch(3, "up", hit);
    Step(2);
    EXPECT_TRUE(controls->ActiveSelf());
}

}  // namespace

namespace {

// One screen to test. The safe values are insets in pixels from each edge, not a rectangle; all
// zero leaves the whole screen usable.
struct Phone {
    int width, height;
    float dpi;
    glm::vec4 safe{0.0f};  // left, bottom, right, top
};

// Holds no world: the test builds its own after setting size and density, which the level must
// find in place when it loads.
class PhoneScreens : public ::testing::TestWithParam<Phone> {};

// Every button a finger presses is inside the screen's safe area and at least 9 mm across at the screen's
// density, the thumb buttons do not overlap, and no text is smaller than 16 pixels.
TEST_P(PhoneScreens, EveryControlIsReachableAndReadable) {
    const Phone phone = GetParam();
    Screen::SetSize(phone.width, phone.height);
    Screen::SetDpi(phone.dpi);
    LogCapture log;
    {
        // The inner block ends the world before the screen values are put back.
        World world;
        TouchSettings::Of(world).touchFirst = true;
        TouchSettings::Of(world).safeArea = phone.safe;
        ASSERT_TRUE(SceneLoader::LoadLevel(world, "levels/sandbox.json").ok);
        world.StepFrames(3, 1.0f / 60);
        world.Find("HUD/RewardPanel")->SetActive(true);  // the question's buttons too
        world.StepFrames(2, 1.0f / 60);
        world.Get<UISystem>()->UpdateLayout();
        // Millimetres to pixels through 25.4 mm to the inch: 9 mm is about 34 pixels at 96 dpi and
        // 142 at 400.
        const float minPixels = 9.0f / 25.4f * phone.dpi;
        std::vector<glm::vec4> thumbs;
        auto check = [&](Component* c) {
            if (!c->GetGameObject()->ActiveInHierarchy()) return;
            glm::vec3 k[4];
            c->GetComponent<RectTransform>()->GetWorldCorners(k);
            const std::string name = c->GetTransform()->Path();
            EXPECT_GE(std::min(k[2].x - k[0].x, k[2].y - k[0].y), minPixels - 0.5f) << name;
            const glm::vec4& a = phone.safe;
            // Corner 0 is the lower left and corner 2 the upper right, with half a pixel allowed
            // for rounding. Insets of 130, 40, 130, 60 on 2400 x 1080 leave x from 130 to 2270 and
            // y from 40 to 1020.
            EXPECT_TRUE(k[0].x >= a.x - 0.5f && k[0].y >= a.y - 0.5f && k[2].x <= phone.width - a.z + 0.5f &&
                        k[2].y <= phone.height - a.w + 0.5f)
                << name;
            if (dynamic_cast<TouchButton*>(c)) thumbs.push_back({k[0].x, k[0].y, k[2].x, k[2].y});
        };
        GameObject* hud = world.Find("HUD");
        for (Button* b : hud->GetComponentsInChildren<Button>()) check(b);
        for (TouchButton* b : hud->GetComponentsInChildren<TouchButton>()) check(b);
        // Also keeps the overlap check from passing on an empty list.
        EXPECT_EQ(thumbs.size(), 5u);  // shoot, jump, aim, weapon, view
        // Each pair is compared once. Two rectangles are apart when one ends before the other
        // begins on either axis; shared edges are allowed.
        for (size_t i = 0; i < thumbs.size(); ++i)
            for (size_t j = i + 1; j < thumbs.size(); ++j)
                EXPECT_TRUE(thumbs[i].z <= thumbs[j].x || thumbs[j].z <= thumbs[i].x || thumbs[i].w <= thumbs[j].y ||
                            thumbs[j].w <= thumbs[i].y)
                    << "thumb buttons " << i << " and " << j << " overlap";
        const float scale = hud->GetComponent<Canvas>()->ScaleFactor();
        for (Text* t : hud->GetComponentsInChildren<Text>()) {
            if (!t->GetGameObject()->ActiveInHierarchy() || t->text.empty()) continue;
            // Best fit may shrink a text down to its minimum size, so that worst case is measured.
            // The canvas scale turns it into pixels: size 12 at scale 1.5 is 18.
            const float smallest = t->bestFit ? std::min(t->minSize, t->fontSize) : t->fontSize;
            EXPECT_GE(smallest * scale, 16.0f - 0.01f) << t->GetTransform()->Path();
        }
    }
    Screen::SetSize(1280, 720);
    Screen::SetDpi(96);
}

INSTANTIATE_TEST_SUITE_P(Phones, PhoneScreens,
                         ::testing::Values(Phone{1280, 720, 96}, Phone{1280, 720, 320}, Phone{2400, 1080, 400},
                                           Phone{2400, 1080, 560}, Phone{2400, 1080, 400, {130, 40, 130, 60}}),
                         [](const auto& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores. Without the suffix, the two 2400 x 1080 screens at 400
                             // dpi would share a name.
                             return fmt::format("{}x{}at{}dpi{}", info.param.width, info.param.height,
                                                static_cast<int>(info.param.dpi),
                                                info.param.safe == glm::vec4(0.0f) ? "" : "WithANotch");
                         });

}  // namespace

// The whole round of tools/scripts/touch-round.txt, played headless on a phone-sized screen: the
// script names the HUD's elements, not places, so it plays as the layout stands.
TEST_F(TouchPlay, AWholeRoundByFingersOnlyFromTheScript) {
    // The level's wanderers would walk into the crate and the aim; the round is the player's.
    for (const char* wanderers : {"Bots", "Population"})
        if (GameObject* go = _world->Find(wanderers)) _world->DestroyImmediate(go);
    Sandbox::InputScript script;
    std::vector<std::string> errors;
    ASSERT_TRUE(Sandbox::LoadInputScript("tools/scripts/touch-round.txt", script, errors)) << errors.front();
    // Nothing calls the player while the round runs: it acts as the world steps, so it must live
    // until the last check.
    Sandbox::ScriptPlayer player(*_world, std::move(script), nullptr);
    // Takes a mark on the world's clock, not a duration; a mark already passed steps nothing.
    // Unscaled time keeps the marks independent of the time scale.
    auto until = [&](double seconds) {
        while (_world->GetClock().unscaledTime < seconds) Step();
    };
    const glm::vec3 start = Where();
    const float yaw = _camera->Yaw();
    until(2.45);
    EXPECT_GT(std::fabs(_camera->Yaw() - yaw), 10.0f) << "the look finger turned the view";
    float highest = Where().y;
    // Steps by hand instead of through until, to catch the top of the jump.
    while (_world->GetClock().unscaledTime < 3.3) {
        Step();
        highest = std::max(highest, Where().y);
    }
    EXPECT_GT(highest - start.y, 0.3f) << "jumped";
    until(3.5);
    EXPECT_GT(glm::length(glm::vec2(Where().x - start.x, Where().z - start.z)), 2.0f) << "walked";
    until(4.6);
    EXPECT_TRUE(_log.Contains("HitStarted")) << "shot";
    auto* history = _world->FindObjectOfType<BuildingSystem::BuildingHistory>();
    ASSERT_NE(history, nullptr);
    until(6.9);
    ASSERT_EQ(history->Built().size(), 1u) << "a crate built from the catalogue";
    until(8.9);
    ToolGun* gun = nullptr;
    // Only an enabled tool gun counts as the one in hand.
    for (ToolGun* g : _world->FindObjectsOfType<ToolGun>())
        if (g->IsActiveAndEnabled()) gun = g;
    ASSERT_NE(gun, nullptr) << "the tool gun in hand";
    ASSERT_NE(gun->LinkedBody(), nullptr) << "the tool gun carries something";
    // Kept from before the fingers spread; a range of 5 must then grow beyond 5.5.
    const float range = gun->LinkedRange();
    until(9.65);
    EXPECT_GT(gun->LinkedRange(), range * 1.1f) << "spread fingers pushed it farther";
    until(10.2);
    EXPECT_EQ(gun->LinkedBody(), nullptr) << "let go";
    EXPECT_GT(glm::length(gun->LastFlick()), 1.0f) << "with a flick";
    until(11.1);
    EXPECT_TRUE(player.QuitRequested());
    EXPECT_FALSE(_log.Contains(LogLevel::Error, ""));
}
