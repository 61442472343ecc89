#pragma once
// An action set as data, read from JSON and checked once; any number of live action sets
// (InputActionAsset) are built from one description and keep separate states.
//
// {
//   "name": "GameControls",
//   "maps": [{
//     "name": "Player",
//     "actions": [
//       {"name": "Move", "type": "value", "controlType": "vector2"},
//       {"name": "Jump", "type": "button"},
//       {"name": "Look", "type": "passThrough", "controlType": "vector2", "processors": "Invert"}
//     ],
//     "bindings": [
//       {"action": "Move", "path": "<Gamepad>/leftStick"},
//       {"action": "Move", "name": "WASD", "composite": "TwoAxis",
//        "parts": {"up": "<Keyboard>/w", "down": "<Keyboard>/s", "left": ["<Keyboard>/a", "<Keyboard>/leftArrow"],
//                  "right": {"path": "<Keyboard>/d", "processors": "Scale(factor=1)"}}},
//       {"action": "Jump", "path": "<Keyboard>/space", "interactions": "Tap(duration=0.3)"}
//     ]
//   }]
// }
//
// Action "type" is value, button or passThrough; "controlType" is button, axis or vector2
// (a button action defaults to button, the others must say); "initialStateCheck" defaults to
// true for value actions and false for the rest. Names are matched without regard to case.
//
// A faulty entry is reported (file, map, action or binding, and what is wrong) and left out;
// everything else is kept, so one typo costs one binding, not the whole control set.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/ControlPath.h"
#include "engine/input/InputComposite.h"
#include "engine/input/InputInteraction.h"
#include "engine/input/InputProcessor.h"

namespace Engine {

struct InputPartDescription {
    CompositePart part = CompositePart::Up;
    ControlPath path;
    std::vector<InputProcessor> processors;
};

struct InputBindingDescription {
    int action = 0;    // index into the map's actions
    std::string name;  // composites are named ("WASD")
    std::string path;  // as written (composites: empty)
    ControlPath control;
    InputComposite composite;  // type None for a plain binding
    std::vector<InputPartDescription> parts;
    std::vector<InputProcessor> processors;
    InputInteraction interaction;
    bool IsComposite() const { return composite.type != CompositeType::None; }
};

struct InputActionDescriptionEntry {
    std::string name;
    InputActionType type = InputActionType::Button;
    InputControlType controlType = InputControlType::Button;
    bool initialStateCheck = false;
    std::vector<InputProcessor> processors;
    InputInteraction interaction;  // for bindings that name none
};

struct InputMapDescription {
    std::string name;
    std::vector<InputActionDescriptionEntry> actions;
    std::vector<InputBindingDescription> bindings;  // in description order
};

class InputActionDescription {
public:
    std::string name;
    std::vector<InputMapDescription> maps;

    // Null only when the text is not a JSON object; other faults are reported and skipped.
    // Every problem is logged as an error and also appended to `outErrors` when given.
    static std::shared_ptr<const InputActionDescription> Parse(std::string_view json, std::string_view sourceName,
                                                               std::vector<std::string>* outErrors = nullptr);
    static std::shared_ptr<const InputActionDescription> Load(const std::string& filePath,
                                                              std::vector<std::string>* outErrors = nullptr);
};

}  // namespace Engine
