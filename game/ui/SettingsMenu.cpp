/*
 * Drives a settings screen made of parallel lists, where a row's index ties its name, button and
 * value text together. Step changes one field of GameSettings by the row's name, and Changed then
 * saves, applies and redraws. Rebinding is a small state machine: Listen records the row and frame
 * and suspends menu navigation, OnUpdate polls for a control through Caught, and Bind or
 * StopListening ends the wait. Navigation comes back a frame later. OnStart has to run first,
 * since it trims the binding lists to one length and wires the buttons.
 */
#include "game/ui/SettingsMenu.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/SettingCheck.h"
#include "engine/input/InputSystem.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/MenuNavigation.h"
#include "engine/ui/Text.h"
#include "game/input/BindingOverrides.h"
#include "game/input/InputProvider.h"
#include "game/ui/GameSettings.h"
#include "game/ui/TouchHud.h"

using Engine::Localization;

SANDBOX_DESCRIBE(SettingsMenu) {
    t.Field("_settingNames", &SettingsMenu::_settingNames)
        .Field("_settingButtons", &SettingsMenu::_settingButtons)
        .Field("_settingValues", &SettingsMenu::_settingValues)
        .Field("_bindingActions", &SettingsMenu::_bindingActions)
        .Field("_bindingDevices", &SettingsMenu::_bindingDevices)
        .Field("_bindingParts", &SettingsMenu::_bindingParts)
        .Field("_bindingButtons", &SettingsMenu::_bindingButtons)
        .Field("_bindingValues", &SettingsMenu::_bindingValues)
        .Field("_generalPage", &SettingsMenu::_generalPage)
        .Field("_controlsPage", &SettingsMenu::_controlsPage)
        .Method("RestoreDefaults", &SettingsMenu::RestoreDefaults)
        .Method("ShowControls", &SettingsMenu::ShowControls)
        .Method("ShowGeneral", &SettingsMenu::ShowGeneral);
}

namespace {

constexpr std::array<float, 8> Sensitivities = {0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 3.0f};
constexpr std::array<float, 5> Scales = {0.5f, 0.6f, 0.75f, 0.85f, 1.0f};
// 0 means no cap and sits first, so stepping on from 144 wraps to it.
constexpr std::array<int, 6> FrameCaps = {0, 30, 60, 90, 120, 144};
constexpr std::array<float, 6> TouchSizes = {0.75f, 0.9f, 1.0f, 1.15f, 1.3f, 1.5f};
// The empty entry stands for following the system's language; the others are the codes stored in
// the settings.
constexpr std::array<std::string_view, 4> Languages = {"", "en", "zh-Hans", "ru"};

// The next value of a list in `direction` from the one nearest to `value`, wrapping round.
template <class T, size_t N>
T StepList(const std::array<T, N>& list, T value, int direction) {
    // A stored value need not be in the list: 1.1 among the sensitivities counts as 1.0, so a step
    // up gives 1.25. On a tie the earlier entry wins.
    size_t nearest = 0;
    for (size_t i = 1; i < N; ++i)
        if (std::fabs(static_cast<double>(list[i] - value)) < std::fabs(static_cast<double>(list[nearest] - value)))
            nearest = i;
    // Adding N to the direction before the cast keeps it from going negative as an unsigned
    // number. With 8 entries, stepping back from index 0 gives (0 + 8 + 7) % 8 = 7, the last one.
    return list[(nearest + N + static_cast<size_t>(direction + static_cast<int>(N))) % N];
}

float StepVolume(float v, int direction) {
    // Volumes move over eleven stops, 0.0 to 1.0. Working in whole tenths avoids float drift: 1.0
    // stepped up is (10 + 1 + 11) % 11 = 0, and 0.0 stepped down is 10 tenths, or 1.0.
    const int tenths = static_cast<int>(std::lround(v * 10.0f));
    return static_cast<float>((tenths + direction + 11) % 11) / 10.0f;
}

std::string OnOff(bool v) { return Localization::Localize(v ? "settings_on" : "settings_off"); }
std::string Percent(float v) { return fmt::format("{}%", static_cast<int>(std::lround(v * 100.0f))); }
std::string Times(float v) { return fmt::format("{:g}\u00D7", v); }

// A control as the player knows it: "Space", "Q", "A button".
std::string ControlName(const Engine::ControlPath& path) {
    std::string name = path.ToString();
    // Only what follows the first slash is shown, so the device part of the path is dropped; a
    // name without a slash is kept whole.
    const size_t slash = name.find('/');
    std::string control = slash == std::string::npos ? name : name.substr(slash + 1);
    if (path.device == Engine::DeviceKind::Gamepad) {
        static constexpr std::pair<std::string_view, std::string_view> Pad[] = {
            {"buttonSouth", "A"},     {"buttonEast", "B"},       {"buttonWest", "X"},   {"buttonNorth", "Y"},
            {"leftShoulder", "LB"},   {"rightShoulder", "RB"},   {"leftTrigger", "LT"}, {"rightTrigger", "RT"},
            {"leftStickPress", "L3"}, {"rightStickPress", "R3"}, {"start", "Start"},    {"select", "Back"}};
        for (const auto& [id, shown] : Pad)
            if (control == id) return std::string(shown);
        // A pad control missing from the table, such as a d-pad direction, is shown by its raw id.
        return control;
    }
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    if (!control.empty()) control[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(control[0])));
    return control;
}

}  // namespace

// Gives -1 for an unknown name, which Step and ValueText both accept and ignore.
int SettingsMenu::RowOf(const std::string& setting) const {
    const auto it = std::find(_settingNames.begin(), _settingNames.end(), setting);
    return it == _settingNames.end() ? -1 : static_cast<int>(it - _settingNames.begin());
}

// An empty result means the row is out of range or its name matches no setting; OnStart relies on
// this to report bad names. A setting added here needs its branch in Step as well, or its row
// shows a value that never changes.
std::string SettingsMenu::ValueText(int row) const {
    if (row < 0 || row >= static_cast<int>(_settingNames.size())) return {};
    const GameSettings& s = GameSettings::Of(GetWorld());
    const std::string& n = _settingNames[static_cast<size_t>(row)];
    if (n == "musicVolume") return Percent(s.musicVolume);
    if (n == "effectsVolume") return Percent(s.effectsVolume);
    if (n == "mouseSensitivity") return Times(s.look.mouse.sensitivity);
    if (n == "stickSensitivity") return Times(s.look.stick.sensitivity);
    if (n == "touchSensitivity") return Times(s.look.touch.sensitivity);
    if (n == "mouseInvert") return OnOff(s.look.mouse.invertY);
    if (n == "stickInvert") return OnOff(s.look.stick.invertY);
    if (n == "touchInvert") return OnOff(s.look.touch.invertY);
    if (n == "language")
        return Localization::Localize(s.language.empty() ? "settings_language_system" : "language_" + s.language);
    if (n == "quality") {
        // The quality's name is lowered to build the localization key, so each name needs an entry
        // under "settings_quality_" in small letters.
        std::string key(QualityName(s.quality));
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        return Localization::Localize("settings_quality_" + key);
    }
    if (n == "shadows") return OnOff(s.shadows);
    if (n == "bloom") return OnOff(s.bloom);
    if (n == "resolutionScale") return Percent(s.resolutionScale);
    if (n == "vsync") return OnOff(s.vsync);
    if (n == "frameCap")
        return s.frameCap == 0 ? Localization::Localize("settings_frame_cap_none") : std::to_string(s.frameCap);
    if (n == "showFps") return OnOff(s.showFps);
    if (n == "touchLayoutSize") return Percent(s.touchLayoutSize);
    return {};
}

// Toggles ignore the direction, since either way flips them. Every recognised name falls through
// to Changed at the end, while an unknown one returns before anything is saved.
void SettingsMenu::Step(int row, int direction) {
    if (row < 0 || row >= static_cast<int>(_settingNames.size())) return;
    GameSettings& s = GameSettings::Of(GetWorld());
    const std::string& n = _settingNames[static_cast<size_t>(row)];
    auto toggle = [](bool& v) { v = !v; };
    if (n == "musicVolume") s.musicVolume = StepVolume(s.musicVolume, direction);
    else if (n == "effectsVolume") s.effectsVolume = StepVolume(s.effectsVolume, direction);
    else if (n == "mouseSensitivity")
        s.look.mouse.sensitivity = StepList(Sensitivities, s.look.mouse.sensitivity, direction);
    else if (n == "stickSensitivity")
        s.look.stick.sensitivity = StepList(Sensitivities, s.look.stick.sensitivity, direction);
    else if (n == "touchSensitivity")
        s.look.touch.sensitivity = StepList(Sensitivities, s.look.touch.sensitivity, direction);
    else if (n == "mouseInvert") toggle(s.look.mouse.invertY);
    else if (n == "stickInvert") toggle(s.look.stick.invertY);
    else if (n == "touchInvert") toggle(s.look.touch.invertY);
    else if (n == "language") {
        // A stored language that is not in the list leaves i at 4, which the modulo treats like
        // index 0: a step up lands on "en", a step down on "ru".
        size_t i = 0;
        while (i < Languages.size() && Languages[i] != s.language) ++i;
        i = (i + Languages.size() + static_cast<size_t>(direction + static_cast<int>(Languages.size()))) %
            Languages.size();
        s.language = std::string(Languages[i]);
        // The language is switched before Changed runs, so the redraw there already uses the new
        // texts.
        Localization::SetCurrentLanguage(s.language.empty() ? Localization::SystemLanguage() : s.language);
    } else if (n == "quality") {
        // Only presets 0 to 2 are stepped through. Any higher value counts as 2, so a step up from
        // it gives (2 + 1 + 3) % 3 = 0 and a step down gives 1.
        const int q = std::clamp(static_cast<int>(s.quality), 0, 2);
        s.ApplyPreset(static_cast<GraphicsQuality>((q + direction + 3) % 3));
    } else if (n == "shadows") toggle(s.shadows), s.quality = GraphicsQuality::Custom;
    else if (n == "bloom") toggle(s.bloom), s.quality = GraphicsQuality::Custom;
    else if (n == "resolutionScale") {
        s.resolutionScale = StepList(Scales, s.resolutionScale, direction);
        // Changing shadows, bloom or the resolution scale by hand means the settings no longer
        // match a preset, so the quality row must say so. Vsync and the frame cap leave the
        // quality alone.
        s.quality = GraphicsQuality::Custom;
    } else if (n == "vsync") toggle(s.vsync);
    else if (n == "frameCap") s.frameCap = StepList(FrameCaps, s.frameCap, direction);
    else if (n == "showFps") toggle(s.showFps);
    else if (n == "touchLayoutSize") s.touchLayoutSize = StepList(TouchSizes, s.touchLayoutSize, direction);
    else return;
    Changed();
}

void SettingsMenu::Changed() {
    GameSettings& s = GameSettings::Of(GetWorld());
    s.Save();
    s.Apply(GetWorld(), true);
    // TouchHud reads this copy every frame when it fits its controls, so a new size shows without
    // any further call.
    TouchSettings::Of(GetWorld()).layoutScale = s.touchLayoutSize;
    Refresh();
}

// The binding a row sets: (binding, part) of its action, part -1 for a plain one; {-1, -1} for none.
std::pair<int, int> SettingsMenu::RowBinding(const Engine::InputAction& action, int row) const {
    // The row must be in range for both lists; the callers check it against _bindingActions, and
    // OnStart makes the other two as long.
    const std::string& device = _bindingDevices[static_cast<size_t>(row)];
    const std::string& part = _bindingParts[static_cast<size_t>(row)];
    if (!part.empty()) return BindingOverrides::FindPart(action, device, part);
    const int b = BindingOverrides::FindBinding(action, device);
    return {b, -1};
}

std::string SettingsMenu::BindingText(int row) const {
    if (row < 0 || row >= static_cast<int>(_bindingActions.size())) return {};
    // The waiting row shows its prompt instead of its binding, so whatever changes _listening has
    // to call Refresh as well.
    if (row == _listening)
        return Localization::Localize(_bindingDevices[static_cast<size_t>(row)] == "Gamepad" ? "settings_press_button"
                                                                                             : "settings_press_key");
    Engine::InputAction* action = BindingOverrides::FindAction(GetWorld(), _bindingActions[static_cast<size_t>(row)]);
    // A question mark means the action was not found; the dash below means the action exists but
    // has no binding for this row's device or part.
    if (!action) return "?";
    const auto [b, part] = RowBinding(*action, row);
    if (b < 0) return "\u2014";
    return ControlName(part < 0 ? action->BindingControl(b) : action->PartControl(b, part));
}

void SettingsMenu::Listen(int row) {
    if (row < 0 || row >= static_cast<int>(_bindingActions.size())) return;
    // Clicking another row during a wait simply moves the wait to that row.
    _listening = row;
    // OnUpdate skips this frame, so the press that clicked the row is not caught as its new
    // binding.
    _listenFrame = GetClock().FrameCount();
    SuspendNavigation(true);
    Refresh();
}

// True only during the frame in which the wait ended, so other code can ignore that same key
// press.
bool SettingsMenu::JustListened() const { return _listenEndFrame == GetClock().FrameCount(); }

// Navigation stays suspended here on purpose. OnUpdate lifts it on a later frame, because the key
// that ended the wait still counts as pressed in this one and would also move or press the menu.
void SettingsMenu::StopListening() {
    _listening = -1;
    _listenEndFrame = GetClock().FrameCount();
    Refresh();
}

// Returns whether the override was set; a missing action or binding gives false. A failed attempt
// still ends the wait if this row was the one listening, and the row goes back to showing its
// current binding.
bool SettingsMenu::Bind(int row, const std::string& path) {
    if (row < 0 || row >= static_cast<int>(_bindingActions.size())) return false;
    const std::string& actionName = _bindingActions[static_cast<size_t>(row)];
    Engine::InputAction* action = BindingOverrides::FindAction(GetWorld(), actionName);
    const auto [b, part] = action ? RowBinding(*action, row) : std::pair<int, int>{-1, -1};
    const bool ok = b >= 0 && BindingOverrides::Set(GetWorld(), actionName, b, part, path);
    if (row == _listening) StopListening();
    else Refresh();
    return ok;
}

void SettingsMenu::RestoreDefaults() {
    BindingOverrides::RestoreDefaults(GetWorld());
    Refresh();
}

void SettingsMenu::ShowControls() {
    if (_generalPage) _generalPage->SetActive(false);
    if (_controlsPage) _controlsPage->SetActive(true);
    Refresh();
}

void SettingsMenu::ShowGeneral() {
    // Leaving the controls page gives up a pending wait; otherwise the next key would be bound to
    // a row the player can no longer see.
    if (_listening >= 0) StopListening();
    if (_controlsPage) _controlsPage->SetActive(false);
    if (_generalPage) _generalPage->SetActive(true);
    Refresh();
}

// Loops over the text lists, not the names: a text beyond the last name or action is set to an
// empty string, and a missing text is skipped.
void SettingsMenu::Refresh() {
    for (size_t i = 0; i < _settingValues.size(); ++i)
        if (Engine::Text* t = _settingValues[i].Get()) t->SetText(ValueText(static_cast<int>(i)));
    for (size_t i = 0; i < _bindingValues.size(); ++i)
        if (Engine::Text* t = _bindingValues[i].Get()) t->SetText(BindingText(static_cast<int>(i)));
}

// Turns a button reported by MenuNavigation into a row. Buttons that are not setting rows, such as
// those of the bindings, match nothing and are ignored.
void SettingsMenu::Adjust(Engine::Button* button, int direction) {
    for (size_t i = 0; i < _settingButtons.size(); ++i)
        if (_settingButtons[i].Get() == button) return Step(static_cast<int>(i), direction);
}

void SettingsMenu::OnStart() {
    // The handlers below must be added just once, or a single click would step a setting several
    // times.
    if (_wired) return;
    _wired = true;
    // Content sets the rows as parallel lists; a list short of the others costs its rows, not
    // the game.
    if (_bindingDevices.size() != _bindingActions.size()) {
        Engine::Log::Error("{}: _bindingActions has {} rows and _bindingDevices {}; the extra rows are left out",
                           Engine::SettingWhere(*this), _bindingActions.size(), _bindingDevices.size());
        const size_t n = std::min(_bindingActions.size(), _bindingDevices.size());
        _bindingActions.resize(n);
        _bindingDevices.resize(n);
    }
    // Parts are for the composite rows only (the move keys); the rest may leave theirs out.
    _bindingParts.resize(_bindingActions.size());
    // Must come after the lists are evened out only for the bindings; the setting names are
    // checked by asking each row for its text, and a bad row is logged and kept.
    for (size_t i = 0; i < _settingNames.size(); ++i)
        if (ValueText(static_cast<int>(i)).empty())
            Engine::Log::Error("{}: _settingNames[{}] \"{}\" is no setting; its row does nothing",
                               Engine::SettingWhere(*this), i, _settingNames[i]);
    // The index is captured by value, so each button keeps its own row. A button past the last
    // name is harmless, as Step ignores rows out of range.
    for (size_t i = 0; i < _settingButtons.size(); ++i)
        if (Engine::Button* b = _settingButtons[i].Get()) b->OnClick.Add([this, i] { Step(static_cast<int>(i), 1); });
    for (size_t i = 0; i < _bindingButtons.size(); ++i)
        if (Engine::Button* b = _bindingButtons[i].Get()) b->OnClick.Add([this, i] { Listen(static_cast<int>(i)); });
    for (Engine::MenuNavigation* n : GetGameObject()->GetComponentsInChildren<Engine::MenuNavigation>(true))
        n->OnAdjust.Add(this, &SettingsMenu::Adjust);
    Localization::OnLanguageChanged().Add(this, &SettingsMenu::Refresh);
    Refresh();
}

void SettingsMenu::OnEnable() {
    // On the first enable OnStart has not run yet, so the binding lists may still differ in length
    // and BindingText could read past the end of the shorter one.
    if (_wired) Refresh();
}

// Gives the path of a control used this frame on the listening row's device, or an empty string.
// It indexes with _listening, so it may only be called during a wait.
std::string SettingsMenu::Caught() const {
    Engine::InputSystem* input = GetWorld().Get<Engine::InputSystem>();
    if (!input) return {};
    if (_bindingDevices[static_cast<size_t>(_listening)] == "Gamepad") {
        Engine::Gamepad* pad = input->GetGamepad();
        if (!pad) return {};
        using B = Engine::GamepadButton;
        static constexpr std::pair<B, std::string_view> Buttons[] = {{B::South, "buttonSouth"},
                                                                     {B::East, "buttonEast"},
                                                                     {B::West, "buttonWest"},
                                                                     {B::North, "buttonNorth"},
                                                                     {B::LeftShoulder, "leftShoulder"},
                                                                     {B::RightShoulder, "rightShoulder"},
                                                                     {B::LeftStickPress, "leftStickPress"},
                                                                     {B::RightStickPress, "rightStickPress"}};
        for (const auto& [button, name] : Buttons)
            if (pad->WasPressedThisFrame(button)) return "<Gamepad>/" + std::string(name);
        // Triggers are analogue and have no entry in the button table, so a pull past half counts
        // as a press.
        if (pad->Trigger(Engine::GamepadTrigger::Left) > 0.5f) return "<Gamepad>/leftTrigger";
        if (pad->Trigger(Engine::GamepadTrigger::Right) > 0.5f) return "<Gamepad>/rightTrigger";
        return {};
    }
    const Engine::Keyboard& k = input->GetKeyboard();
    // If several keys go down in the same frame, the one with the lowest key number is taken.
    // Escape is left out because it cancels the wait.
    for (int i = 0; i < Engine::KeyCount; ++i) {
        const auto key = static_cast<Engine::Key>(i);
        if (key != Engine::Key::Escape && k.WasPressedThisFrame(key))
            return "<Keyboard>/" + std::string(Engine::KeyName(key));
    }
    return {};
}

void SettingsMenu::SuspendNavigation(bool suspended) {
    for (Engine::MenuNavigation* n : GetGameObject()->GetComponentsInChildren<Engine::MenuNavigation>(true))
        n->suspended = suspended;
}

void SettingsMenu::OnDestroy() {
    // The language event is not owned by this menu, so the handler added in OnStart has to be
    // taken off again.
    if (_wired) Localization::OnLanguageChanged().Remove(this, &SettingsMenu::Refresh);
}

void SettingsMenu::OnUpdate() {
    // The menu hears keys again from the frame after the one that ended the wait.
    if (_listening < 0 && _listenEndFrame >= 0 && GetClock().FrameCount() > _listenEndFrame) {
        SuspendNavigation(false);
        _listenEndFrame = -1;
    }
    if (_listening < 0 || GetClock().FrameCount() == _listenFrame) return;
    Engine::InputSystem* input = GetWorld().Get<Engine::InputSystem>();
    if (!input) return;
    const Engine::Gamepad* pad = input->GetGamepad();
    // Cancelling is tested before Caught on either device, so Escape and Start give up the wait
    // whether the row is for the keyboard or the pad.
    if (input->GetKeyboard().WasPressedThisFrame(Engine::Key::Escape) ||
        (pad && pad->WasPressedThisFrame(Engine::GamepadButton::Start)))
        return StopListening();
    const std::string path = Caught();
    if (!path.empty()) Bind(_listening, path);
}
