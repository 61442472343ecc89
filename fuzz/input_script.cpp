// Input timelines (--script): any text parses or is refused line by line, and what parses
// formats back into a timeline that parses again to the same commands, so a recording always
// replays.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/InputScript.h"

namespace {

bool IsDeviceLine(Sandbox::ScriptCommand::Kind kind) {
    using K = Sandbox::ScriptCommand::Kind;
    return kind == K::Down || kind == K::Up || kind == K::Set || kind == K::Delta || kind == K::Touch;
}

std::string FormatAll(const Sandbox::InputScript& script) {
    std::string text;
    for (const auto& c : script.commands) text += Sandbox::FormatScriptCommand(c) + "\n";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Sandbox::InputScript first;
    std::vector<std::string> errors;
    Sandbox::ParseInputScript(text, "fuzz", first, errors);

    // Formatting rounds times to nine digits, so the first text is the fixed point to hold.
    const std::string formatted = FormatAll(first);
    Sandbox::InputScript second;
    std::vector<std::string> secondErrors;
    Fuzz::Check(Sandbox::ParseInputScript(formatted, "formatted", second, secondErrors),
                "a formatted timeline parses without errors");
    Fuzz::Check(second.commands.size() == first.commands.size(), "the formatted timeline keeps every command");
    for (size_t i = 0; i < first.commands.size(); ++i) {
        const auto& a = first.commands[i];
        const auto& b = second.commands[i];
        // "set PATH 1" comes back as "down PATH": the same device change, which is what counts.
        Fuzz::Check(IsDeviceLine(a.kind) ? IsDeviceLine(b.kind) : a.kind == b.kind, "a command keeps its kind");
        if (IsDeviceLine(a.kind)) {
            const Engine::InputEvent& x = a.device.event;
            const Engine::InputEvent& y = b.device.event;
            Fuzz::Check(x.type == y.type && x.control == y.control && x.value == y.value && x.touchId == y.touchId &&
                            x.touchPhase == y.touchPhase,
                        "a device line keeps its change");
        }
        Fuzz::Check(a.component == b.component && a.method == b.method && a.args == b.args,
                    "a call keeps its target and arguments");
    }
    Fuzz::Check(FormatAll(second) == formatted, "formatting a parsed timeline gives the same timeline");
    return 0;
}
