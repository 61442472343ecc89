#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Color.h"

namespace Engine {

// One segment of the physics debug view, in world space; the renderer draws the list.
struct DebugLine {
    glm::vec3 from{0};
    glm::vec3 to{0};
    Color color;
};

namespace PhysicsDebug {
inline constexpr uint32_t Shapes = 1;    // wireframes: static grey, awake green, asleep blue, triggers yellow
inline constexpr uint32_t Contacts = 2;  // contact points with their normals
inline constexpr uint32_t Joints = 4;    // joint frames and limits
inline constexpr uint32_t Bounds = 8;    // broadphase boxes
inline constexpr uint32_t All = 15;
}  // namespace PhysicsDebug

}  // namespace Engine
