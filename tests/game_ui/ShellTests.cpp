// The game around the level: settings that outlive a run and survive damaged values, the pause
// that losing the focus brings, menus a gamepad can use, a rebound action that a played script
// presses with its new key, and the controls card of the first start.
#include <gtest/gtest.h>

#include "app/InputScript.h"
#include "app/ScriptPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/MenuNavigation.h"
#include "game/input/BindingOverrides.h"
#include "game/input/InputProvider.h"
#include "game/player/Health.h"
#include "game/ui/CameraShake.h"
#include "game/ui/ControlsOverlay.h"
#include "game/ui/GameSettings.h"
#include "game/ui/GameShell.h"
#include "game/ui/HudDamageFeedback.h"
#include "game/ui/SettingsMenu.h"
#include "game/weapons/WeaponCycler.h"

using namespace Engine;

namespace {

// A camera, a looping tune on the music group and the HUD with the shell's screens.
const char* g_level = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Music", "components": [{"type": "AudioSource", "_clip": {"asset": "sounds/music_groove.wav"},
    "_loop": true, "_playOnAwake": true, "_group": "Music"}]},
  {"name": "Localization", "components": [{"type": "LocalizationRead"}]},
  {"template": "templates/ui/hud.json"}
]})";

// One run of the game: a World with the level, as the app opens it.
struct GameRun {
    explicit GameRun(bool startScreen = false, bool automation = true) {
        GameSettings::Of(world).Load(GameSettings::Defaults(false));
        GameSettings::Of(world).Apply(world);
        ShellState::Of(world).startScreen = startScreen;
        ShellState::Of(world).automation = automation;
        // The player's code makes the game's controls as the level starts.
        InputProvider::GameControls(world);
        const LoadResult loaded = SceneLoader::LoadLevelJson(world, nlohmann::json::parse(g_level), "shell test");
        EXPECT_TRUE(loaded.ok) << loaded.error;
        Step(2);
    }
    void Step(int frames = 1) { world.StepFrames(frames, 1.0f / 60.0f); }
    void Input(const char* command) { EXPECT_TRUE(world.Get<InputSystem>()->ApplyCommand(command)) << command; }
    void Tap(const char* path) {
        Input((std::string("down ") + path).c_str());
        Step();
        Input((std::string("up ") + path).c_str());
        Step();
    }
    GameShell& Shell() {
        GameShell* shell = GameShell::Find(world);
        EXPECT_NE(shell, nullptr);
        return *shell;
    }
    double MusicTime() {
        auto* music = world.Find("Music")->GetComponent<AudioSource>();
        return world.Get<AudioSystem>()->Mixer().MainTime(music->Owner());
    }
    World world;
};

}  // namespace

TEST(Settings, SurviveARestartAndADamagedValueCostsOnlyItself) {
    Prefs::SetString("SkinsMetaData", "{\"skins\":[]}");
    GameSettings chosen = GameSettings::Defaults(false);
    chosen.musicVolume = 0.3f;
    chosen.look.mouse.sensitivity = 2.0f;
    chosen.look.stick.invertY = true;
    chosen.language = "ru";
    chosen.ApplyPreset(GraphicsQuality::Low);
    chosen.frameCap = 60;
    chosen.showFps = true;
    chosen.touchLayoutSize = 1.3f;
    ASSERT_TRUE(chosen.Save());
    Prefs::Close();  // the next run opens the store again

    GameSettings read;
    read.Load(GameSettings::Defaults(false));
    EXPECT_FLOAT_EQ(read.musicVolume, 0.3f);
    EXPECT_FLOAT_EQ(read.look.mouse.sensitivity, 2.0f);
    EXPECT_TRUE(read.look.stick.invertY);
    EXPECT_FALSE(read.look.mouse.invertY);
    EXPECT_EQ(read.language, "ru");
    EXPECT_EQ(read.quality, GraphicsQuality::Low);
    EXPECT_FALSE(read.shadows);
    EXPECT_FLOAT_EQ(read.resolutionScale, 0.75f);
    EXPECT_EQ(read.frameCap, 60);
    EXPECT_TRUE(read.showFps);
    EXPECT_FLOAT_EQ(read.touchLayoutSize, 1.3f);
    // The keys of the game's data are never ours to write.
    EXPECT_EQ(Prefs::GetString("SkinsMetaData"), "{\"skins\":[]}");

    // Text that is no number, a number out of range, another kind of value, an unknown
    // language: each falls back to its default with one warning naming its key.
    Prefs::SetString("settings.musicVolume", "loud");
    Prefs::SetString("settings.effectsVolume", "1.5");
    Prefs::SetInt("settings.shadows", 1);
    Prefs::SetString("settings.language", "klingon");
    Prefs::SetString("settings.frameCap", "12");
    LogCapture log;
    read.Load(GameSettings::Defaults(false));
    const GameSettings defaults = GameSettings::Defaults(false);
    EXPECT_FLOAT_EQ(read.musicVolume, defaults.musicVolume);
    EXPECT_FLOAT_EQ(read.effectsVolume, defaults.effectsVolume);
    EXPECT_TRUE(read.shadows);
    EXPECT_EQ(read.language, "");
    EXPECT_EQ(read.frameCap, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 5);
    for (const char* key : {"settings.musicVolume", "settings.effectsVolume", "settings.shadows", "settings.language",
                            "settings.frameCap"})
        EXPECT_TRUE(log.Contains(LogLevel::Warning, key)) << key;
    // The others load as stored.
    EXPECT_FLOAT_EQ(read.look.mouse.sensitivity, 2.0f);
    EXPECT_EQ(read.quality, GraphicsQuality::Low);
}

TEST(Settings, ApplyReachesTheMixerGroupsAndTheRenderer) {
    World world;
    GameSettings s = GameSettings::Defaults(false);
    s.musicVolume = 0.2f;
    s.effectsVolume = 0.5f;
    s.ApplyPreset(GraphicsQuality::Low);
    s.Apply(world);
    AudioMixer& mixer = world.Get<AudioSystem>()->Mixer();
    EXPECT_FLOAT_EQ(mixer.GroupVolume(AudioGroup::Music), 0.2f);
    EXPECT_FLOAT_EQ(mixer.GroupVolume(AudioGroup::Effects), 0.5f);
    auto* render = world.Get<RenderSystem>();
    EXPECT_FALSE(render->shadowsEnabled);
    EXPECT_FALSE(render->bloomEnabled);
    EXPECT_FLOAT_EQ(render->resolutionScale, 0.75f);
}

TEST(Pause, LosingTheFocusHoldsTimeAndSoundUntilEscapeResumes) {
    GameRun run;
    ASSERT_EQ(run.Shell().Current(), GameShell::Screen::None);
    run.Step(10);
    const double before = run.MusicTime();
    EXPECT_GT(before, 0.0);

    ShellState::Of(run.world).OnFocusLost.Invoke();
    run.Step(30);
    EXPECT_EQ(run.Shell().Current(), GameShell::Screen::Pause);
    EXPECT_TRUE(run.world.Find("HUD/PauseMenu")->ActiveSelf());
    EXPECT_FLOAT_EQ(run.world.GetClock().TimeScale(), 0.0f);
    const double held = run.MusicTime();
    run.Step(30);
    EXPECT_DOUBLE_EQ(run.MusicTime(), held);
    // The game's controls hear nothing while the menu is up.
    EXPECT_FALSE(InputProvider::GameControls(run.world).Player().Jump().Enabled());

    run.Tap("<Keyboard>/escape");
    EXPECT_EQ(run.Shell().Current(), GameShell::Screen::None);
    EXPECT_FLOAT_EQ(run.world.GetClock().TimeScale(), 1.0f);
    EXPECT_TRUE(InputProvider::GameControls(run.world).Player().Jump().Enabled());
    run.Step(10);
    EXPECT_GT(run.MusicTime(), held);
}

TEST(Pause, AGamepadWalksTheMenusFromTheStartScreenIntoTheSettingsAndBack) {
    GameRun run(/*startScreen=*/true);
    ASSERT_EQ(run.Shell().Current(), GameShell::Screen::Start);
    EXPECT_FLOAT_EQ(run.world.GetClock().TimeScale(), 0.0f);
    InputProvider::GameControls(run.world);
    // Play is focused first; three steps down (past the hover board and the skins) is Settings.
    for (int i = 0; i < 3; ++i) {
        run.Input("set <Gamepad>/leftStick 0 -1");
        run.Step();
        run.Input("set <Gamepad>/leftStick 0 0");
        run.Step();
    }
    run.Tap("<Gamepad>/buttonSouth");
    EXPECT_EQ(run.Shell().Current(), GameShell::Screen::Settings);
    run.Tap("<Gamepad>/buttonEast");
    EXPECT_EQ(run.Shell().Current(), GameShell::Screen::Start);
    // Back on the start screen the focus is on Play again.
    run.Tap("<Gamepad>/buttonSouth");
    EXPECT_EQ(run.Shell().Current(), GameShell::Screen::None);
    EXPECT_FLOAT_EQ(run.world.GetClock().TimeScale(), 1.0f);
}

TEST(Rebinding, AReboundJumpAnswersItsNewKeyInAScriptOfTheNextRun) {
    {
        GameRun first;
        GameControls& controls = InputProvider::GameControls(first.world);
        const int keyboard = BindingOverrides::FindBinding(controls.Player().Jump(), "Keyboard");
        ASSERT_GE(keyboard, 0);
        EXPECT_TRUE(BindingOverrides::Set(first.world, "Player/Jump", keyboard, "<Keyboard>/j"));
        EXPECT_FALSE(BindingOverrides::Set(first.world, "Player/Jump", keyboard, "<Gamepad>/buttonSouth"));
    }
    Prefs::Close();

    GameRun second;
    Sandbox::InputScript script;
    std::vector<std::string> errors;
    ASSERT_TRUE(
        Sandbox::ParseInputScript("0.05 down <Keyboard>/space\n0.1 up <Keyboard>/space\n"
                                  "0.5 down <Keyboard>/j\n",
                                  "rebind.txt", script, errors));
    Sandbox::ScriptPlayer player(second.world, std::move(script), nullptr);
    InputAction& jump = InputProvider::GameControls(second.world).Player().Jump();
    bool spaceJumped = false;
    for (int i = 0; i < 10; ++i) {
        second.Step();
        spaceJumped = spaceJumped || jump.IsPressed();
    }
    EXPECT_FALSE(spaceJumped);
    second.Step(30);
    EXPECT_TRUE(jump.IsPressed());

    // The defaults come back, and forget the stored choice.
    BindingOverrides::RestoreDefaults(second.world);
    EXPECT_FALSE(Prefs::HasKey("settings.binding.Player/Jump.0"));
    second.Input("up <Keyboard>/j");
    second.Input("down <Keyboard>/space");
    second.Step();
    EXPECT_TRUE(jump.IsPressed());
}

// A move key is one part of the keyboard's composite, and the weapon key lives in the weapon
// cycler's own set: both are chosen, stored and read back like the others.
TEST(Rebinding, AMoveKeyAndTheWeaponKeyAreReboundAndComeBackInTheNextRun) {
    // The player's weapon key, without a player to hold the weapons (it says so).
    auto cycler = [](World& world) { world.CreateObject("Weapons")->AddComponent<WeaponCycler>(); };
    {
        GameRun first;
        cycler(first.world);
        InputAction* move = BindingOverrides::FindAction(first.world, "Player/Move");
        ASSERT_NE(move, nullptr);
        const auto [binding, part] = BindingOverrides::FindPart(*move, "Keyboard", "up");
        ASSERT_GE(part, 0);
        EXPECT_TRUE(BindingOverrides::Set(first.world, "Player/Move", binding, part, "<Keyboard>/i"));
        EXPECT_FALSE(BindingOverrides::Set(first.world, "Player/Move", binding, part, "<Gamepad>/buttonNorth"))
            << "a keyboard part takes keys only";
        EXPECT_FALSE(BindingOverrides::Set(first.world, "Player/Move", binding, -1, "<Keyboard>/k"))
            << "the composite as a whole is no key";
        InputAction* next = BindingOverrides::FindAction(first.world, "Weapons/Next");
        ASSERT_NE(next, nullptr) << "the weapon cycler's set joined the game's controls";
        EXPECT_TRUE(BindingOverrides::Set(first.world, "Weapons/Next", BindingOverrides::FindBinding(*next, "Keyboard"),
                                          "<Keyboard>/n"));
    }
    Prefs::Close();
    EXPECT_EQ(Prefs::GetString("settings.binding.Player/Move.1.up"), "<Keyboard>/i");

    GameRun second;
    cycler(second.world);
    InputAction& move = InputProvider::GameControls(second.world).Player().Move();
    second.Input("down <Keyboard>/w");
    second.Step();
    EXPECT_FLOAT_EQ(move.ReadValue<glm::vec2>().y, 0.0f) << "W walks no more";
    second.Input("up <Keyboard>/w");
    second.Input("down <Keyboard>/i");
    second.Step();
    EXPECT_FLOAT_EQ(move.ReadValue<glm::vec2>().y, 1.0f);
    second.Input("up <Keyboard>/i");
    second.Input("down <Keyboard>/a");
    second.Step();
    EXPECT_FLOAT_EQ(move.ReadValue<glm::vec2>().x, -1.0f) << "the other parts keep their keys";
    second.Input("up <Keyboard>/a");
    InputAction* next = BindingOverrides::FindAction(second.world, "Weapons/Next");
    ASSERT_NE(next, nullptr);
    second.Input("down <Keyboard>/n");
    second.Step();
    EXPECT_TRUE(next->IsPressed());

    BindingOverrides::RestoreDefaults(second.world);
    EXPECT_FALSE(Prefs::HasKey("settings.binding.Player/Move.1.up"));
    EXPECT_FALSE(Prefs::HasKey("settings.binding.Weapons/Next.0"));
    second.Input("up <Keyboard>/n");
    second.Input("down <Keyboard>/w");
    second.Step();
    EXPECT_FLOAT_EQ(move.ReadValue<glm::vec2>().y, 1.0f);
}

TEST(Rebinding, ADamagedStoredBindingKeepsItsDefaultAndSaysWhichKey) {
    Prefs::SetString("settings.binding.Player/Jump.0", "<Keyboard>/noSuchKey");
    LogCapture log;
    GameRun run;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "settings.binding.Player/Jump.0"));
    run.Input("down <Keyboard>/space");
    run.Step();
    EXPECT_TRUE(InputProvider::GameControls(run.world).Player().Jump().IsPressed());
}

TEST(ControlsOverlay, ShowsOnTheFirstStartOnlyAndNotOverTheStartScreen) {
    {
        GameRun first(/*startScreen=*/true, /*automation=*/false);
        auto* overlay = first.world.Find("HUD/Shell")->GetComponent<ControlsOverlay>();
        EXPECT_FALSE(overlay->IsShown());
        first.Shell().Play();
        first.Step();
        EXPECT_TRUE(overlay->IsShown());
        EXPECT_EQ(overlay->ShownFor(), ControlsOverlay::Device::Keyboard);
        // The key on its way when it opened is no reading; a later one closes it.
        first.Tap("<Keyboard>/w");
        EXPECT_TRUE(overlay->IsShown());
        first.Step(60);
        first.Tap("<Keyboard>/w");
        EXPECT_FALSE(overlay->IsShown());
    }
    Prefs::Close();
    GameRun second(false, false);
    second.Step(5);
    EXPECT_FALSE(second.world.Find("HUD/Shell")->GetComponent<ControlsOverlay>()->IsShown());
}

// The level with the player, its HUD and the rig; `shakes` off takes the camera shake away.
std::unique_ptr<World> PlayerLevel(bool shakes) {
    auto world = std::make_unique<World>();
    EXPECT_TRUE(SceneLoader::LoadLevel(*world, "levels/sandbox.json").ok);
    world->StepFrames(5, 1.0f / 60.0f);
    world->Find("HUD/Shell")->GetComponent<CameraShake>()->SetEnabled(shakes);
    return world;
}

TEST(HitFeedback, APlayerHitShowsOnTheEdgeAndTheBarAndAHardOneShakesOnlyWithinItsFrame) {
    std::unique_ptr<World> world = PlayerLevel(true);
    auto* health = world->Find("Player/Character")->GetComponent<Health>();
    auto* feedback = world->Find("HUD/Shell")->GetComponent<HudDamageFeedback>();
    auto* shake = world->Find("HUD/Shell")->GetComponent<CameraShake>();
    auto* fill = world->Find("HUD/Health/Fill")->GetComponent<Image>();
    ASSERT_TRUE(health && feedback && shake && fill);

    health->ApplyDamage(4);
    world->Step(1.0f / 60.0f);
    EXPECT_GT(feedback->EdgeAlpha(), 0.3f);
    EXPECT_FLOAT_EQ(fill->fillAmount, static_cast<float>(health->HP()) / static_cast<float>(health->TotalHP()));
    EXPECT_FLOAT_EQ(shake->Amplitude(), 0.0f) << "a light hit does not shake";

    // A hard one shakes, and the shake never leaks into the rig: between frames the camera is
    // exactly where it is in the same game without the shake.
    std::unique_ptr<World> still = PlayerLevel(false);
    still->Find("Player/Character")->GetComponent<Health>()->ApplyDamage(4);
    still->Step(1.0f / 60.0f);
    for (World* w : {world.get(), still.get()}) w->Find("Player/Character")->GetComponent<Health>()->ApplyDamage(30);
    world->Step(1.0f / 60.0f);
    still->Step(1.0f / 60.0f);
    EXPECT_GT(shake->Amplitude(), 0.0f);
    for (int i = 0; i < 10; ++i) {
        world->Step(1.0f / 60.0f);
        still->Step(1.0f / 60.0f);
        ASSERT_EQ(Camera::Main(*world)->GetTransform()->Position(), Camera::Main(*still)->GetTransform()->Position())
            << "frame " << i;
    }
    world->StepFrames(60, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(feedback->EdgeAlpha(), 0.0f) << "the edge fades";
}

TEST(SettingsScreen, RowsThatContentGotWrongAreReportedAndHarmless) {
    World world;
    LogCapture log;
    std::string error;
    GameObject* menu = SceneLoader::BuildObject(world, nlohmann::json::parse(R"({"name": "Settings", "components": [
        {"type": "SettingsMenu", "_settingNames": ["musicVolume", "loudness"],
         "_bindingActions": ["Player/Jump", "Player/Hit"], "_bindingDevices": ["Keyboard"]}]})"),
                                                "settings test", error);
    ASSERT_NE(menu, nullptr) << error;
    world.StepFrames(2, 1.0f / 60.0f);
    auto* settings = menu->GetComponent<SettingsMenu>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "loudness"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "_bindingDevices"));
    settings->Step(1, 1);
    settings->Listen(1);
    EXPECT_FALSE(settings->Listening());
    settings->Step(0, 1);
    EXPECT_FLOAT_EQ(GameSettings::Of(world).musicVolume, 0.8f);
}
