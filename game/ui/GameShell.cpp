#include "game/ui/GameShell.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/SceneLoader.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/MenuNavigation.h"
#include "game/input/Controls.h"
#include "game/input/InputProvider.h"
#include "game/ui/SettingsMenu.h"

SANDBOX_DESCRIBE(GameShell) {
    t.Field("_startScreen", &GameShell::_startScreen)
        .Field("_pauseMenu", &GameShell::_pauseMenu)
        .Field("_settings", &GameShell::_settings)
        .Field("_pauseButton", &GameShell::_pauseButton)
        .Method("Pause", &GameShell::Pause)
        .Method("Resume", &GameShell::Resume)
        .Method("TogglePause", &GameShell::TogglePause)
        .Method("Play", &GameShell::Play)
        .Method("PlayLevel", &GameShell::PlayLevel)
        .Method("Restart", &GameShell::Restart)
        .Method("QuitToStart", &GameShell::QuitToStart)
        .Method("Quit", &GameShell::Quit)
        .Method("OpenSettings", &GameShell::OpenSettings)
        .Method("CloseSettings", &GameShell::CloseSettings)
        .Method("Back", &GameShell::Back);
}

namespace {
struct ShellSlot {
    Engine::Ref<GameShell> shell;
};
}  // namespace

ShellState& ShellState::Of(Engine::World& world) { return world.Local<ShellState>(); }

GameShell* GameShell::Find(Engine::World& world) { return world.Local<ShellSlot>().shell.Get(); }

void GameShell::OnStart() {
    GetWorld().Local<ShellSlot>().shell = this;
    ShellState& state = ShellState::Of(GetWorld());
    state.OnFocusLost.Add(this, &GameShell::FocusLost);
    _subscribed = true;
    // Every menu button clicks audibly.
    for (Engine::GameObject* menu : {_startScreen.Get(), _pauseMenu.Get(), _settings.Get()}) {
        if (!menu) continue;
        for (Engine::Button* b : menu->GetComponentsInChildren<Engine::Button>(true))
            b->OnClick.Add(this, &GameShell::Click);
        for (Engine::MenuNavigation* n : menu->GetComponentsInChildren<Engine::MenuNavigation>(true))
            n->OnBack.Add(this, &GameShell::Back);
    }
    Show(state.startScreen ? Screen::Start : Screen::None);
}

void GameShell::OnDestroy() {
    if (_subscribed) ShellState::Of(GetWorld()).OnFocusLost.Remove(this, &GameShell::FocusLost);
    // A level switch must not leave the next level standing still.
    Hold(false);
}

void GameShell::Click() {
    if (auto* audio = GetWorld().Get<Engine::AudioSystem>())
        audio->PlayClip2D(Engine::SoundLibrary::Get("ui_click"), 0.6f);
}

void GameShell::Show(Screen screen) {
    if (screen == Screen::None && _screen != Screen::None) ShellState::Of(GetWorld()).mouseBack = true;
    _screen = screen;
    auto show = [](const Engine::Ref<Engine::GameObject>& go, bool shown) {
        if (Engine::GameObject* g = go.Get(); g && g->ActiveSelf() != shown) g->SetActive(shown);
    };
    show(_startScreen, screen == Screen::Start);
    show(_pauseMenu, screen == Screen::Pause);
    show(_settings, screen == Screen::Settings);
    show(_pauseButton, screen == Screen::None);
    Hold(screen != Screen::None);
}

void GameShell::Hold(bool hold) {
    if (_holding == hold) return;
    _holding = hold;
    Engine::World& world = GetWorld();
    Engine::Clock& clock = GetClock();
    if (hold) {
        _savedTimeScale = clock.TimeScale();
        clock.SetTimeScale(0.0f);
    } else clock.SetTimeScale(_savedTimeScale);  // an ad that held the game before the pause still does
    if (auto* audio = world.Get<Engine::AudioSystem>()) audio->Mixer().SetPaused(hold);
    // The game's actions let go of what they held and hear nothing until the game goes on, so
    // Space in a menu never lands as a jump when it closes.
    auto apply = [hold](GameControls& controls) { hold ? controls.Disable() : controls.Enable(); };
    apply(InputProvider::GameControls(world));
    if (Controls::HasGameControls(world)) apply(Controls::GameControls(world));
}

void GameShell::Pause() {
    if (_screen == Screen::None) Show(Screen::Pause);
}

void GameShell::Resume() {
    if (_screen == Screen::Pause || _screen == Screen::Settings) Show(Screen::None);
}

void GameShell::TogglePause() {
    if (_screen == Screen::None) Pause();
    else if (_screen == Screen::Pause) Resume();
}

void GameShell::Play() {
    ShellState& state = ShellState::Of(GetWorld());
    // From another level's start screen, Play goes back to the sandbox.
    if (state.level != state.playLevel) {
        PlayLevel(state.playLevel);
        return;
    }
    state.startScreen = false;
    Show(Screen::None);
}

void GameShell::PlayLevel(const std::string& level) {
    ShellState& state = ShellState::Of(GetWorld());
    const std::string previous = state.level;
    state.level = level;
    state.startScreen = false;
    Hold(false);
    GetClock().SetTimeScale(1.0f);
    _screen = Screen::None;
    const Engine::LoadResult loaded = Engine::LoadScene(GetWorld(), level);
    if (loaded) return;
    // A level that cannot load leaves the player on the start screen of the one they were in.
    Engine::Log::Error("Play {}: {}", level, loaded.error);
    state.level = previous;
    state.startScreen = true;
    Show(Screen::Start);
}

void GameShell::Restart() {
    Hold(false);
    // A fresh level runs, whatever held the old one.
    GetClock().SetTimeScale(1.0f);
    _screen = Screen::None;
    const Engine::LoadResult loaded = Engine::LoadScene(GetWorld(), ShellState::Of(GetWorld()).level);
    if (!loaded) Engine::Log::Error("Restart: {}", loaded.error);
}

void GameShell::QuitToStart() {
    ShellState::Of(GetWorld()).startScreen = true;
    Restart();
}

void GameShell::Quit() { ShellState::Of(GetWorld()).quitRequested = true; }

void GameShell::OpenSettings() {
    if (_screen == Screen::Settings) return;
    _settingsFrom = _screen == Screen::Start ? Screen::Start : Screen::Pause;
    Show(Screen::Settings);
}

void GameShell::CloseSettings() {
    if (_screen == Screen::Settings) Show(_settingsFrom);
}

void GameShell::Back() {
    switch (_screen) {
        case Screen::None: Pause(); break;
        case Screen::Pause: Resume(); break;
        case Screen::Settings: CloseSettings(); break;
        case Screen::Start: break;
    }
}

void GameShell::FocusLost() {
    if (_screen == Screen::None) Pause();
}

void GameShell::OnUpdate() {
    // An on-screen control shown during a hold (a touch brings the phone controls back)
    // enables the shared controls again: they stay off until the game goes on.
    if (_holding && Controls::HasGameControls(GetWorld())) {
        ::GameControls& shared = Controls::GameControls(GetWorld());
        if (shared.Player().Jump().Enabled()) shared.Disable();
    }
    Engine::InputSystem* input = GetWorld().Get<Engine::InputSystem>();
    if (!input) return;
    bool back = input->GetKeyboard().WasPressedThisFrame(Engine::Key::Escape);
    if (Engine::Gamepad* pad = input->GetGamepad())
        back = back || pad->WasPressedThisFrame(Engine::GamepadButton::Start);
    // A rebinding waits for any key, Escape included: the settings take that one themselves.
    if (SettingsMenu* settings = _settings ? _settings->GetComponent<SettingsMenu>() : nullptr)
        if (settings->Listening() || settings->JustListened()) return;
    if (back) Back();
}
