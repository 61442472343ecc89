#pragma once
// The settings screen: one row per setting (a button with its name and its value), a click or
// a press steps the value on, left and right of a keyboard or pad step it either way, and every
// change is saved and applied at once. The controls page rebinds the game's actions: a click
// on a row waits for the next key (or pad button, by the row's device) and makes it the
// action's binding; Escape, or the pad's Start, gives up waiting. "Restore defaults" brings
// back the built-in bindings.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Core.h"

namespace Engine {
class Button;
class Text;
class InputAction;
}  // namespace Engine

class SettingsMenu : public Engine::Behaviour {
    SANDBOX_REFLECT(SettingsMenu);

public:
    // Steps setting row `row` by `direction` (+1 or -1), saves and applies.
    void Step(int row, int direction);
    // Starts waiting for the control of binding row `row`.
    void Listen(int row);
    bool Listening() const { return _listening >= 0; }
    // The wait ended this frame (its key must not act on the menu too).
    bool JustListened() const;
    // Sets binding row `row` to `path` ("<Keyboard>/j") as a caught key would.
    bool Bind(int row, const std::string& path);
    void RestoreDefaults();
    void ShowControls();
    void ShowGeneral();
    // The text a setting row shows now.
    std::string ValueText(int row) const;
    std::string BindingText(int row) const;
    std::pair<int, int> RowBinding(const Engine::InputAction& action, int row) const;
    int RowOf(const std::string& setting) const;

    void OnStart() override;
    void OnEnable() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void SuspendNavigation(bool suspended);
    void Refresh();
    void Changed();
    void Adjust(Engine::Button* button, int direction);
    void StopListening();
    std::string Caught() const;

    // The general page: setting names and, per row, its button and value text.
    std::vector<std::string> _settingNames;
    std::vector<Engine::Ref<Engine::Button>> _settingButtons;
    std::vector<Engine::Ref<Engine::Text>> _settingValues;
    // The controls page: "Player/Jump" and "Keyboard" or "Gamepad" per row.
    std::vector<std::string> _bindingActions;
    std::vector<std::string> _bindingDevices;
    // A composite's part ("up") for the rows of the move keys; empty for the others.
    std::vector<std::string> _bindingParts;
    std::vector<Engine::Ref<Engine::Button>> _bindingButtons;
    std::vector<Engine::Ref<Engine::Text>> _bindingValues;
    Engine::Ref<Engine::GameObject> _generalPage;
    Engine::Ref<Engine::GameObject> _controlsPage;

    int _listening = -1;
    int64_t _listenFrame = -1;
    int64_t _listenEndFrame = -1;
    bool _wired = false;
};
