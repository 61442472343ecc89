/*
 * Parses the built-in action description once, builds an asset from it for each instance and
 * caches a pointer to each action, so that reading one later needs no search by name. Stored
 * binding overrides go on as the last step of construction, before anyone can call Enable.
 */
#include "game/input/GameControls.h"

#include <string_view>

#include "engine/core/Log.h"
#include "game/input/BindingOverrides.h"

namespace {

// The action names here must match the strings the constructor looks up and the action fields of
// the bindings. Some controls feed two actions at once: space and the gamepad's south button drive
// both Jump and Fly, and the left mouse button drives both Click and Hit. The processors bring
// devices to a common scale: a right stick at 0.5 scrolls by 5, and a mouse delta of (10, 10)
// reads as (1.5, 2).
constexpr std::string_view DescriptionJson = R"json({
  "name": "GameControls",
  "maps": [{
    "name": "Player",
    "actions": [
      {"name": "Move", "type": "value", "controlType": "vector2", "initialStateCheck": true},
      {"name": "Jump", "type": "button"},
      {"name": "Fly", "type": "button"},
      {"name": "Hit", "type": "button"},
      {"name": "Position", "type": "value", "controlType": "vector2", "initialStateCheck": true},
      {"name": "Click", "type": "button"},
      {"name": "SecondaryClick", "type": "button"},
      {"name": "Scroll", "type": "value", "controlType": "axis", "initialStateCheck": true},
      {"name": "Mouse", "type": "value", "controlType": "vector2", "initialStateCheck": true},
      {"name": "ViewToggle", "type": "button"},
      {"name": "AimMode", "type": "button"},
      {"name": "Build", "type": "button"}
    ],
    "bindings": [
      {"action": "Move", "path": "<Gamepad>/leftStick"},
      {"action": "Move", "name": "WASD", "composite": "TwoAxis",
       "parts": {"up": "<Keyboard>/w", "down": "<Keyboard>/s", "left": "<Keyboard>/a", "right": "<Keyboard>/d"}},
      {"action": "Jump", "path": "<Keyboard>/space"},
      {"action": "Jump", "path": "<Gamepad>/buttonSouth"},
      {"action": "Hit", "path": "<Keyboard>/leftCtrl"},
      {"action": "Hit", "path": "<Gamepad>/buttonWest"},
      {"action": "Position", "path": "<Mouse>/position"},
      {"action": "Position", "path": "<Touchscreen>/touch0/position"},
      {"action": "Click", "path": "<Mouse>/leftButton", "interactions": "Tap"},
      {"action": "Click", "path": "<Touchscreen>/touch0/press"},
      {"action": "SecondaryClick", "path": "<Touchscreen>/touch1/press"},
      {"action": "Scroll", "name": "1D Axis", "composite": "OneAxis",
       "parts": {"negative": "<Mouse>/scroll/down", "positive": "<Mouse>/scroll/up"}},
      {"action": "Scroll", "path": "<Gamepad>/rightStick/y", "processors": "Scale(factor=10)"},
      {"action": "Fly", "path": "<Keyboard>/space"},
      {"action": "Fly", "path": "<Gamepad>/buttonSouth"},
      {"action": "Mouse", "path": "<Mouse>/delta", "processors": "ScaleVector2(x=0.15,y=0.2)"},
      {"action": "ViewToggle", "path": "<Keyboard>/tab"},
      {"action": "AimMode", "path": "<Keyboard>/leftShift"},
      {"action": "Build", "path": "<Keyboard>/f"},
      {"action": "Hit", "path": "<Mouse>/leftButton"},
      {"action": "Hit", "path": "<Gamepad>/rightTrigger"},
      {"action": "AimMode", "path": "<Mouse>/rightButton"},
      {"action": "AimMode", "path": "<Gamepad>/leftTrigger"},
      {"action": "ViewToggle", "path": "<Gamepad>/select"},
      {"action": "Build", "path": "<Gamepad>/rightShoulder"}
    ]
  }]
})json";

}  // namespace

std::shared_ptr<const Engine::InputActionDescription> GameControls::Description() {
    // A function-local static is initialised once, even with several threads, so every instance
    // shares this one read-only description while its action state lives in its own asset.
    static const auto Description = Engine::InputActionDescription::Parse(DescriptionJson, "GameControls");
    return Description;
}

// The asset is built before the body runs because the lookups need it. The cached action pointers
// are borrowed from it and must not be used after this object is gone.
GameControls::GameControls(Engine::InputSystem* system)
    : _asset(std::make_unique<Engine::InputActionAsset>(Description(), system)) {
    if (!_asset->FindActionMap("Player")) Engine::Log::Error("GameControls: the action map \"Player\" is missing");
    // A dummy stands in for a missing action so the game keeps running; the error names it.
    auto find = [this](const char* name) {
        // Qualifies the name with its map, so Jump is searched for as Player/Jump.
        Engine::InputAction* a = _asset->FindAction(std::string("Player/") + name);
        if (!a) Engine::Log::Error("GameControls: the action \"{}\" is missing", name);
        return a;
    };
    _move = find("Move");
    _jump = find("Jump");
    _fly = find("Fly");
    _hit = find("Hit");
    _position = find("Position");
    _click = find("Click");
    _secondaryClick = find("SecondaryClick");
    _scroll = find("Scroll");
    _mouse = find("Mouse");
    _viewToggle = find("ViewToggle");
    _aimMode = find("AimMode");
    _build = find("Build");
    // Works on this instance's asset alone, so each instance applies the stored overrides for
    // itself when it is built.
    BindingOverrides::ApplyStored(*_asset);
}

GameControls::~GameControls() = default;

// Switches the asset as a whole; single actions are not turned on or off here.
void GameControls::Enable() { _asset->Enable(); }
void GameControls::Disable() { _asset->Disable(); }
