/*
 * Reads constraints from JSON, given as a number, a name or a list mixing both. Read sends a
 * single value, or the list's entries one by one, through ReadOne, which checks it and throws on
 * anything it can't map to flags.
 */
#include "engine/physics/RigidbodyConstraints.h"

#include <array>
#include <string_view>
#include <utility>

namespace Engine {
namespace {

constexpr std::array<std::pair<std::string_view, RigidbodyConstraints>, 10> Names{{
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
}};

RigidbodyConstraints ReadOne(const Json& j) {
    if (j.is_number_integer()) {
        const int64_t bits = j.get<int64_t>();
        // FreezeAll is 126, so 80 (16 + 64, rotation about X and Z) passes, while 1 and 128 each
        // have a bit outside the mask and throw.
        if (bits < 0 || (bits & ~static_cast<int64_t>(RigidbodyConstraints::FreezeAll)) != 0)
            throw LoadError("constraint bits " + std::to_string(bits) + " are not a combination of the freeze flags");
        return static_cast<RigidbodyConstraints>(bits);
    }
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        for (const auto& [n, value] : Names)
            if (n == name) return value;
        throw LoadError("\"" + name +
                        "\" is not a constraint (FreezePositionX..Z, FreezeRotationX..Z, FreezePosition, "
                        "FreezeRotation, FreezeAll, None)");
    }
    ThrowExpects("a constraint name or number", j);
}

}  // namespace

void FieldTraits<RigidbodyConstraints>::Read(const Json& j, RigidbodyConstraints& v, LoadContext&) {
    if (!j.is_array()) {
        v = ReadOne(j);
        return;
    }
    // Entries combine by OR, so duplicates do no harm and an empty list gives None. v is assigned
    // last: a bad entry throws and leaves the old value in place.
    RigidbodyConstraints all = RigidbodyConstraints::None;
    for (const Json& e : j) all = all | ReadOne(e);
    v = all;
}

}  // namespace Engine
