/*
 * Turns text such as "<Gamepad>/leftStick/up" into a device, an offset and a component, and reads
 * or writes device values through the result. TryParse looks names up in the device's
 * ControlLayout, while Read and Write need just the stored offset, size and component. ToString
 * goes back through the layout to the control's own name, so a path parsed from an alias prints in
 * its canonical form.
 */
#include "engine/input/ControlPath.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/input/ControlLayout.h"

namespace Engine {
namespace {

// The positions must match ControlComponent's numbers: ParseComponent casts the index to the enum
// and ToString indexes with the enum.
constexpr std::string_view ComponentNames[] = {"", "x", "y", "up", "down", "left", "right"};

bool ParseComponent(std::string_view text, ControlComponent& out) {
    // Index 0 is skipped, so text can name just the six parts from "x" to "right".
    for (int i = 1; i < 7; ++i)
        if (EqualsIgnoreCase(text, ComponentNames[i])) {
            out = static_cast<ControlComponent>(i);
            return true;
        }
    return false;
}

bool ParseDevice(std::string_view text, DeviceKind& out) {
    for (int i = 0; i < DeviceKindCount; ++i)
        if (EqualsIgnoreCase(text, ToString(static_cast<DeviceKind>(i)))) {
            out = static_cast<DeviceKind>(i);
            return true;
        }
    return false;
}

bool Fail(std::string* outError, std::string message) {
    if (outError) *outError = std::move(message);
    return false;
}

}  // namespace

glm::vec2 ControlPath::Read(const float* values) const {
    const float* v = values + offset;
    // Single-value controls ignore the component, and the next slot, which belongs to another
    // control, is not touched.
    if (size == 1) return {v[0], 0.0f};
    switch (component) {
        case ControlComponent::Whole: return {v[0], v[1]};
        case ControlComponent::X: return {v[0], 0.0f};
        case ControlComponent::Y: return {v[1], 0.0f};
        // Directions give a strength of 0 or more. With a stick's y at -0.7, "up" reads 0 and
        // "down" reads 0.7.
        case ControlComponent::Up: return {std::max(0.0f, v[1]), 0.0f};
        case ControlComponent::Down: return {std::max(0.0f, -v[1]), 0.0f};
        case ControlComponent::Left: return {std::max(0.0f, -v[0]), 0.0f};
        case ControlComponent::Right: return {std::max(0.0f, v[0]), 0.0f};
    }
    return {};
}

void ControlPath::Write(float* values, glm::vec2 value) const {
    float* v = values + offset;
    if (size == 1) {
        v[0] = value.x;
        return;
    }
    const float s = value.x;
    switch (component) {
        case ControlComponent::Whole:
            v[0] = value.x;
            v[1] = value.y;
            break;
        case ControlComponent::X: v[0] = s; break;
        case ControlComponent::Y: v[1] = s; break;
        case ControlComponent::Up:
            // Pressing sets the axis whatever it held; releasing clears it just when it points
            // this way. With y at -1 from "down", writing 0 through "up" leaves -1, while writing
            // 1 makes it 1.
            if (s > 0) v[1] = s;
            else if (v[1] > 0) v[1] = 0;
            break;
        case ControlComponent::Down:
            // Down and left store the strength negated, so 1 written through "down" puts -1 in y
            // and reads back as 1.
            if (s > 0) v[1] = -s;
            else if (v[1] < 0) v[1] = 0;
            break;
        case ControlComponent::Left:
            if (s > 0) v[0] = -s;
            else if (v[0] < 0) v[0] = 0;
            break;
        case ControlComponent::Right:
            if (s > 0) v[0] = s;
            else if (v[0] > 0) v[0] = 0;
            break;
    }
}

std::string ControlPath::ToString() const {
    const ControlInfo* info = ControlLayout::For(device).AtOffset(offset);
    // The Engine:: prefix is needed because this member function hides the free ToString. An
    // offset that starts no control prints as "?".
    std::string text = fmt::format("<{}>/{}", Engine::ToString(device), info ? info->name : "?");
    if (component != ControlComponent::Whole) {
        text += '/';
        text += ComponentNames[static_cast<int>(component)];
    }
    return text;
}

bool ControlPath::TryParse(std::string_view text, ControlPath& outPath, std::string* outError) {
    if (text.empty() || text.front() != '<')
        return Fail(outError, fmt::format("control path \"{}\" must start with a device in angle brackets, "
                                          "e.g. \"<Keyboard>/space\"",
                                          text));
    const size_t close = text.find('>');
    if (close == std::string_view::npos)
        return Fail(outError, fmt::format("control path \"{}\" has no closing '>' after the device", text));
    DeviceKind device;
    if (!ParseDevice(text.substr(1, close - 1), device))
        return Fail(outError, fmt::format("control path \"{}\": unknown device \"{}\" (expected Keyboard, Mouse, "
                                          "Gamepad or Touchscreen)",
                                          text, text.substr(1, close - 1)));
    std::string_view rest = text.substr(close + 1);
    // At least one character must follow the slash, so "<Mouse>" and "<Mouse>/" both stop here.
    if (rest.size() < 2 || rest.front() != '/')
        return Fail(outError, fmt::format("control path \"{}\" names no control after the device", text));
    rest.remove_prefix(1);

    const ControlLayout& layout = ControlLayout::For(device);
    ControlComponent component = ControlComponent::Whole;
    // The whole rest is tried first because control names may contain slashes: "touch0/position"
    // is one control. For "touch0/position/x" that fails, and the split at the last slash gives
    // "touch0/position" and "x".
    const ControlInfo* info = layout.Find(rest);
    if (!info) {
        const size_t slash = rest.rfind('/');
        if (slash != std::string_view::npos) {
            const ControlInfo* base = layout.Find(rest.substr(0, slash));
            // Parts exist just for two-value controls. Something like "space/x" falls through to
            // the unknown control message below.
            if (base && base->size == 2 && ParseComponent(rest.substr(slash + 1), component)) {
                if (base->kind == ControlKind::Position && component != ControlComponent::X &&
                    component != ControlComponent::Y)
                    return Fail(outError, fmt::format("control path \"{}\": a position has only x and y", text));
                info = base;
            } else if (base && base->size == 2) {
                return Fail(outError, fmt::format("control path \"{}\": \"{}\" has no part \"{}\" (expected x, y, "
                                                  "up, down, left or right)",
                                                  text, base->name, rest.substr(slash + 1)));
            }
        }
    }
    if (!info)
        return Fail(outError, fmt::format("control path \"{}\": unknown control \"{}\" on <{}>", text, rest,
                                          Engine::ToString(device)));
    // The output is written once everything has been resolved, so a failed parse leaves the
    // caller's path as it was.
    outPath.device = device;
    // The kind is the base control's even when a part was named, so "<Mouse>/scroll/up" still
    // counts as a delta.
    outPath.kind = info->kind;
    outPath.component = component;
    outPath.offset = info->offset;
    outPath.size = info->size;
    return true;
}

}  // namespace Engine
