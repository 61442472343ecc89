/*
 * Holds a control map as JSON text in a compile-time constant, which tests parse into action
 * assets of their own. Being inline, it can be included from several test files and still be one
 * object, and the view stays valid for the whole run because it points at a string literal.
 */
#pragma once
// A description with the shapes of the game's own control map (twelve actions, the same kinds,
// bindings, composites, processors and interaction), so the engine proves everything that map
// will lean on without owning it.
#include <string_view>

namespace Testing {

// The json delimiter is needed because the text itself contains a bracket followed by a quote, as
// in "Scale(factor=10)", which would end a plain raw string. Order matters: Jump comes before Fly
// and both listen to space, so Jump's callbacks are expected first. Numbers matter too: a stick at
// 0.45 must scroll by 4.5, and a mouse delta of (20, -20) must read as (3, -4).
inline constexpr std::string_view GameControlsShape = R"json({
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
      {"action": "Build", "path": "<Keyboard>/f"}
    ]
  }]
})json";

}  // namespace Testing
