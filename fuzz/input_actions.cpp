// Control sets and device changes: an action set description (JSON) is read, with its faulty
// entries reported and left out, and the set then runs on a standalone input system that the
// command lines after a "----" line drive, one input update per line. Every command line that
// parses formats back to a line that parses to the same change, and every control path that
// parses spells itself canonically and reads back the same control.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "engine/input/ControlPath.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputCommand.h"
#include "engine/input/InputSystem.h"

namespace {

void CheckPath(std::string_view text) {
    Engine::ControlPath path;
    if (!Engine::ControlPath::TryParse(text, path)) return;
    Engine::ControlPath again;
    const std::string canonical = path.ToString();
    Fuzz::Check(Engine::ControlPath::TryParse(canonical, again), "a control's canonical path parses");
    Fuzz::Check(again == path, "a control's canonical path names the same control");
    Fuzz::Check(path.Dimensions() == 1 || path.Dimensions() == 2, "a path reads one or two values");
}

void CheckCommand(std::string_view line) {
    Engine::InputCommand command;
    if (!Engine::InputCommand::Parse(line, command, nullptr)) return;
    const std::string formatted = Engine::InputCommand::Format(command.event);
    Engine::InputCommand again;
    std::string error;
    Fuzz::Check(Engine::InputCommand::Parse(formatted, again, &error), "a formatted command parses");
    Fuzz::Check(Engine::InputCommand::Format(again.event) == formatted, "a formatted command is stable");
}

void Watch(Engine::InputAction::Callback& callback) {
    callback.Add([](const Engine::InputAction::CallbackContext& context) {
        const glm::vec2 v = context.ReadValue<glm::vec2>();
        Fuzz::Check(std::isfinite(v.x) && std::isfinite(v.y), "an action's value is finite");
    });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\n----\n");
    const std::string_view json = input.substr(0, split);
    const std::string_view commands = split == std::string_view::npos ? std::string_view() : input.substr(split + 6);

    std::vector<std::string> errors;
    const auto description = Engine::InputActionDescription::Parse(json, "fuzz.json", &errors);
    Engine::InputSystem system;
    std::unique_ptr<Engine::InputActionAsset> set;
    if (description) {
        set = std::make_unique<Engine::InputActionAsset>(description, &system);
        for (Engine::InputAction* action : set->Actions()) {
            Watch(action->OnStarted);
            Watch(action->OnPerformed);
            Watch(action->OnCanceled);
        }
        set->Enable();
    }
    double now = 0;
    size_t start = 0;
    while (start < commands.size()) {
        size_t end = commands.find('\n', start);
        if (end == std::string_view::npos) end = commands.size();
        const std::string_view line = commands.substr(start, end - start);
        start = end + 1;
        CheckCommand(line);
        const size_t space = line.find(' ');
        CheckPath(space == std::string_view::npos ? line
                                                  : line.substr(space + 1, line.find(' ', space + 1) - space - 1));
        system.ApplyCommand(line);
        now += 1.0 / 60.0;
        system.Update(now);
        if (set) {
            for (Engine::InputAction* action : set->Actions()) {
                const glm::vec2 v = action->ReadValue<glm::vec2>();
                Fuzz::Check(std::isfinite(v.x) && std::isfinite(v.y), "an action's value is finite");
            }
        }
    }
    if (set) set->Disable();
    return 0;
}
