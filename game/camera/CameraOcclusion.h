#pragma once
// Keeps a wall from cutting between the third-person camera and the player. A sphere is swept
// from the look target (the player's head) to where the camera wants to be; a blocker pulls the
// camera in at once to just short of it, and once the way is clear the camera eases back out
// over about `easeOutTime`. The camera never comes nearer the head than `minDistance`.
//
// Only what the level is built of blocks the view: static colliders, and moving bodies large
// enough to hide the player (the moving platform, a crate stack). A ball rolling past or a crate
// flying by would make the view jump for nothing, so bodies under `minBlockerSize` across are
// looked through. The player's own layers are left out of `layers` in content.
#include <array>

#include <glm/glm.hpp>

#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {
class World;
}

class CameraOcclusion {
public:
    Engine::LayerMask layers;
    float radius = 0.3f;
    float minDistance = 0.5f;
    float easeOutTime = 0.3f;
    float minBlockerSize = 1.0f;
    // Room left between the pulled-in camera and the blocker, besides the sphere's radius.
    float margin = 0.0f;

    // Where the camera goes this frame, on the line from `lookTarget` to `wanted`.
    glm::vec3 Resolve(Engine::World& world, const glm::vec3& lookTarget, const glm::vec3& wanted, float deltaTime);
    // Forgets the pull-in (a cut: the next Resolve starts at whatever it finds).
    void Reset() { _distance = -1.0f; }

    // The distance from the look target the camera was given by the last Resolve.
    float Distance() const { return _distance; }
    bool Blocked() const { return _blocked; }

private:
    // The nearest blocker along the sweep, as a distance the camera can take; -1 when clear.
    float NearestBlock(Engine::World& world, const glm::vec3& from, const glm::vec3& direction, float length);

    float _distance = -1.0f;
    bool _blocked = false;
    std::array<Engine::RaycastHit, 8> _hits{};
};
