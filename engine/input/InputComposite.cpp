/*
 * Builds composites from parsed calls and folds the strengths of their parts into one value.
 * Create picks the type and its parameters, and replaces `out` only once the parameters have been
 * read. ParsePart and HasPart turn a part name into a CompositePart and check that the type uses
 * it; Combine reads its input array by the same enum index.
 */
#include "engine/input/InputComposite.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/input/ControlLayout.h"

namespace Engine {
namespace {
// Must stay in CompositePart order: ParsePart and PartName cast between the index and the enum.
constexpr std::string_view PartNames[] = {"up", "down", "left", "right", "negative", "positive"};
}

glm::vec2 InputComposite::Combine(const float* p) const {
    if (type == CompositeType::OneAxis) {
        // A control that reads negative still counts by its strength. With min -1 and max 1,
        // positive at 0.25 and negative at 1 give -0.75.
        const auto at = [&](CompositePart part) { return std::fabs(p[static_cast<int>(part)]); };
        return {at(CompositePart::Positive) * max + at(CompositePart::Negative) * min, 0.0f};
    }
    const auto at = [&](CompositePart part) { return p[static_cast<int>(part)]; };
    glm::vec2 v{at(CompositePart::Right) - at(CompositePart::Left), at(CompositePart::Up) - at(CompositePart::Down)};
    if (normalize) {
        // Limiting the length (not forcing it to 1) keeps a half-pressed analog part at half.
        const float len = std::sqrt(v.x * v.x + v.y * v.y);
        // Up and right both at 1 give (1, 1), length about 1.41, which becomes about (0.71, 0.71).
        if (len > 1.0f) v /= len;
    }
    return v;
}

bool InputComposite::HasPart(CompositePart part) const {
    // Relies on the four directions coming first in the enum.
    const bool twoAxis = part <= CompositePart::Right;
    return type == CompositeType::TwoAxis ? twoAxis : !twoAxis;
}

bool InputComposite::ParsePart(std::string_view name, CompositePart& out) {
    for (int i = 0; i < 6; ++i)
        if (EqualsIgnoreCase(name, PartNames[i])) {
            out = static_cast<CompositePart>(i);
            return true;
        }
    return false;
}

std::string_view InputComposite::PartName(CompositePart part) { return PartNames[static_cast<int>(part)]; }

bool InputComposite::Create(const InputCall& call, InputComposite& out, std::string* outError) {
    if (EqualsIgnoreCase(call.name, "TwoAxis")) {
        float normalize = 1;
        if (!ReadInputCallParameters(call, {"normalize"}, &normalize, outError)) return false;
        out = InputComposite{};
        out.type = CompositeType::TwoAxis;
        out.normalize = normalize != 0;
        return true;
    }
    if (EqualsIgnoreCase(call.name, "OneAxis")) {
        float values[2] = {-1, 1};
        if (!ReadInputCallParameters(call, {"min", "max"}, values, outError)) return false;
        out = InputComposite{};
        out.type = CompositeType::OneAxis;
        out.min = values[0];
        out.max = values[1];
        return true;
    }
    if (outError) *outError = fmt::format("unknown composite \"{}\" (known: TwoAxis, OneAxis)", call.name);
    return false;
}

}  // namespace Engine
