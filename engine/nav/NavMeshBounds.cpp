/*
 * Checks a bounds component's box and moves it into world space for NavSystem's bake, which joins
 * the boxes that pass and skips those that return nothing.
 */
#include "engine/nav/NavMeshBounds.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingCheck.h"
#include "engine/core/Transform.h"

namespace Engine {

SANDBOX_DESCRIBE(NavMeshBounds) { t.Field("center", &NavMeshBounds::center).Field("size", &NavMeshBounds::size); }

std::optional<Bounds> NavMeshBounds::WorldBounds() const {
    for (int i = 0; i < 3; ++i) {
        // Infinity would pass the comparison with 0, hence the separate finite checks. A size of
        // (10, 0, 10) fails at axis 1.
        if (std::isfinite(size[i]) && size[i] > 0.0f && std::isfinite(center[i])) continue;
        Log::Error(
            "{}: NavMeshBounds needs a finite centre and a size above 0 on every axis, got ({}, {}, {}); "
            "the bake ignores it",
            SettingWhere(*this), size.x, size.y, size.z);
        return std::nullopt;
    }
    return Bounds(center, size).Transformed(GetTransform()->LocalToWorldMatrix());
}

}  // namespace Engine
