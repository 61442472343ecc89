#pragma once
// A set of the 32 layers. Content writes a mask as an integer, one layer name, or a list of
// names and numbers: "_groundLayers": ["Default", "Ground"].
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/Reflection.h"

namespace Engine {

struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(uint32_t bits) : value(bits) {}  // game code passes plain int masks around
    constexpr operator uint32_t() const { return value; }

    static constexpr LayerMask Everything() { return LayerMask(~0u); }
    static constexpr LayerMask Nothing() { return LayerMask(0u); }
    static constexpr LayerMask Of(int layer) {
        return (layer >= 0 && layer < 32) ? LayerMask(1u << layer) : LayerMask();
    }

    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1u << layer)) != 0; }
    constexpr bool IsEmpty() const { return value == 0; }

    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    // Unknown names are reported and left out.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
};

// The layers queries use when the caller names none: every layer but "Ignore Raycast".
inline constexpr LayerMask DefaultRaycastLayers{~(1u << 2)};
inline constexpr LayerMask AllLayers{~0u};

// Layers the game refers to by number.
namespace Layer {
inline constexpr int Default = 0;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Activator = 7;  // wakes scene animations and fires scene trigger events
inline constexpr int Player = 8;     // the player character, as trigger volumes test it
}  // namespace Layer

template <>
struct FieldTraits<LayerMask> {
    static void Read(const Json& j, LayerMask& v, LoadContext& ctx);
    static void Copy(const LayerMask& s, LayerMask& d, CopyContext&) { d = s; }
    static Json Write(const LayerMask& v) { return v.value; }
};

}  // namespace Engine
