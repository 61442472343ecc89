/*
 * Defines the freeze flags as a bit set, the operators that combine them, and the traits that
 * load, copy and save them as a field.
 */
#pragma once
// Axes a body may not move along or turn about (world axes). Content writes a number or a list
// of names: "_constraints": ["FreezeRotationX", "FreezeRotationZ"] or "FreezeRotation".
#include <cstdint>

#include "engine/core/Reflection.h"

namespace Engine {

enum class RigidbodyConstraints : uint32_t {
    None = 0,
    // The values are part of the saved format, because Write stores the bare number; renumbering a
    // flag changes the meaning of existing content. Bit 0 belongs to no flag.
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
    FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
    FreezeAll = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 5) | (1 << 6),
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
// The complement stays within FreezeAll, so the result is still a valid set that Read accepts:
// ~FreezePosition is 126 without 14, which is 112, or FreezeRotation.
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<uint32_t>(a) &
                                             static_cast<uint32_t>(RigidbodyConstraints::FreezeAll));
}
// One shared bit is enough; with None on either side the answer is false.
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints bits) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(bits)) != 0;
}

template <>
struct FieldTraits<RigidbodyConstraints> {
    static void Read(const Json& j, RigidbodyConstraints& v, LoadContext& ctx);
    static void Copy(const RigidbodyConstraints& s, RigidbodyConstraints& d, CopyContext&) { d = s; }
    static Json Write(const RigidbodyConstraints& v) { return static_cast<uint32_t>(v); }
};

}  // namespace Engine
