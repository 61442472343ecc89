/*
 * Turns a parsed Tap call into an InputInteraction and reports unknown names or out-of-range
 * parameters; `out` is written only on success.
 */
#include "engine/input/InputInteraction.h"

#include <fmt/format.h>

#include "engine/input/ControlLayout.h"

namespace Engine {

bool InputInteraction::Create(const InputCall& call, InputInteraction& out, std::string* outError) {
    if (EqualsIgnoreCase(call.name, "Tap")) {
        // An omitted parameter stays 0, which selects the system default, so writing 0 explicitly
        // means the same.
        float values[2] = {0, 0};
        if (!ReadInputCallParameters(call, {"duration", "pressPoint"}, values, outError)) return false;
        if (values[0] < 0 || values[1] < 0 || values[1] > 1) {
            if (outError) *outError = "Tap needs duration >= 0 and pressPoint in [0, 1]";
            return false;
        }
        out = {InteractionType::Tap, values[0], values[1]};
        return true;
    }
    if (outError) *outError = fmt::format("unknown interaction \"{}\" (known: Tap)", call.name);
    return false;
}

}  // namespace Engine
