#pragma once
// Tuning numbers from content are checked once, when a component starts working: a number out
// of its range (or not finite) is reported with the object and the field, and the default is
// used instead, so a typo in a template never leaves a component stuck or flying apart.
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace Engine {

inline void CheckSetting(const std::string& where, const char* field, float& value, float fallback, float low = 0.0f,
                         float high = 3.4e38f) {
    if (std::isfinite(value) && value >= low && value <= high) return;
    Log::Error("{}: {} must be a number from {} to {}, got {}; using {}", where, field, low, high, value, fallback);
    value = fallback;
}

}  // namespace Engine
