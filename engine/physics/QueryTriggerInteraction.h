#pragma once

namespace Engine {

// Whether a query reports trigger colliders. UseGlobal follows that World's Physics::QueriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

}  // namespace Engine
