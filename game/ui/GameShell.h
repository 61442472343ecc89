#pragma once
// The game around the level: the start screen, the pause menu and the settings, on the HUD.
// The start screen and the pause hold the game: time stands still (time scale 0), the sounds
// that were playing hold where they are, and the game's controls let go, while the menus take
// the mouse, keys, a gamepad and fingers. Escape or the pad's Start pauses and resumes (and
// backs out of the settings), as does the phone HUD's pause button; the window losing focus or
// the app going to the background pauses too. Restart and "quit to the start screen" reload
// the level at the end of the frame; "quit" asks the app to end the run.
#include <string>

#include "engine/core/Core.h"

namespace Engine {
class MenuNavigation;
}

// What the app tells the shell, and the shell asks of the app. One per World.
struct ShellState {
    // The level a restart reloads.
    std::string level = "levels/sandbox.json";
    // The level the start screen's Play stands for (its other levels have buttons of their own).
    std::string playLevel = "levels/sandbox.json";
    // The next level load opens on the start screen (a windowed game started without --level
    // or automation).
    bool startScreen = false;
    // A script, the autopilot or a headless run drives the game: no start screen and no
    // first-start overlay get in its way. So too for Worlds that no player sees (tests, the
    // fuzzers), until the app says a player is there.
    bool automation = true;
    // The game goes on after a menu: the camera may take the mouse back (Escape, which resumes,
    // would otherwise leave it free). The app clears it.
    bool mouseBack = false;
    // The app ends the run after this frame.
    bool quitRequested = false;
    // The window lost the focus, or the app was sent to the background.
    Engine::Event<> OnFocusLost;
    static ShellState& Of(Engine::World& world);
};

class GameShell : public Engine::Behaviour {
    SANDBOX_REFLECT(GameShell);

public:
    enum class Screen { None, Start, Pause, Settings };

    Screen Current() const { return _screen; }
    // The game stands still for the shell (start screen, pause or settings).
    bool Holding() const { return _holding; }
    // From the game: opens the pause menu. Does nothing on the start screen.
    void Pause();
    void Resume();
    void TogglePause();
    void Play();
    // From the start screen: plays another level (a path inside content/), which a restart
    // then reloads.
    void PlayLevel(const std::string& level);
    void Restart();
    void QuitToStart();
    void Quit();
    void OpenSettings();
    void CloseSettings();
    // Escape or the pad's Start: pause, resume or back out, by where the player is.
    void Back();

    static GameShell* Find(Engine::World& world);

    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Show(Screen screen);
    void Hold(bool hold);
    void FocusLost();
    void Click();

    Engine::Ref<Engine::GameObject> _startScreen;
    Engine::Ref<Engine::GameObject> _pauseMenu;
    Engine::Ref<Engine::GameObject> _settings;
    // The phone HUD's pause button: hidden while a menu is up.
    Engine::Ref<Engine::GameObject> _pauseButton;
    Screen _screen = Screen::None;
    // Where the settings go back to.
    Screen _settingsFrom = Screen::Pause;
    bool _holding = false;
    float _savedTimeScale = 1.0f;
    bool _subscribed = false;
};
