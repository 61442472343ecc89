#pragma once
#include <glm/glm.hpp>

namespace Engine {

// Per-world physics settings; Physics:: reads and writes those of the current world.
struct PhysicsSettings {
    glm::vec3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    // Triangle meshes answer rays from both sides: a mesh wound the other way round must not
    // let the player's ground ray fall through the floor.
    bool queriesHitBackfaces = true;
    bool autoSyncTransforms = false;
    // Guards: bodies below killHeight or beyond worldBounds on any axis are frozen and reported.
    float killHeight = -1000.0f;
    float worldBounds = 10000.0f;
    int solverIterations = 10;
    // Bodies slower than these (m/s, rad/s) for two seconds go to sleep.
    float sleepLinearThreshold = 0.4f;
    float sleepAngularThreshold = 0.5f;
};

}  // namespace Engine
