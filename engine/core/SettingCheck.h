#pragma once
// Tuning numbers from content are checked once, when a component starts working: a number out
// of its range (or not finite) is reported with the object and the field, and the default is
// used instead, so a typo in a template never leaves a component stuck or flying apart.
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Engine {

// "template templates/weapons/pistol.json: object Player/Hand/Pistol": where a component's
// settings came from, for messages about settings a component can judge only when it starts.
inline std::string SettingWhere(const Component& c) {
    const std::string& file = c.GetGameObject()->SourceLabel();
    const std::string object = "object " + c.GetTransform()->Path();
    return file.empty() ? object : file + ": " + object;
}

inline void CheckSetting(const std::string& where, const char* field, float& value, float fallback, float low = 0.0f,
                         float high = 3.4e38f) {
    if (std::isfinite(value) && value >= low && value <= high) return;
    Log::Error("{}: {} must be a number from {} to {}, got {}; using {}", where, field, low, high, value, fallback);
    value = fallback;
}

}  // namespace Engine
