#pragma once
// Tuning numbers from content are checked once, when a component starts working: a negative or
// non-finite one is reported with the object and the field, and the default is used instead.
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace Engine::detail {

inline void CheckSetting(const std::string& where, const char* field, float& value, float fallback, float low = 0.0f,
                         float high = 3.4e38f) {
    if (std::isfinite(value) && value >= low && value <= high) return;
    Log::Error("{}: {} must be a number from {} to {}, got {}; using {}", where, field, low, high, value, fallback);
    value = fallback;
}

}  // namespace Engine::detail
