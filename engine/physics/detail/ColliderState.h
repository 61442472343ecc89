#pragma once
// Physics-engine side of a Collider, kept out of the public header.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/detail/BulletMath.h"

namespace Engine {
class Collider;
class ConfigurableJoint;
class GameObject;
class Transform;
class PhysicMaterial;
class PhysicsWorld;
class Rigidbody;
}  // namespace Engine

namespace Engine::detail {

struct BodyState;

struct ColliderState {
    // Read by the per-step loops: kept together at the front. Cached at registration.
    Transform* transform = nullptr;
    GameObject* gameObject = nullptr;
    uint32_t seenVersion = 0;  // static: own version; attached: version relative to the body
    int layer = 0;
    Collider* owner = nullptr;
    Rigidbody* attached = nullptr;
    BodyState* attachedState = nullptr;
    uint32_t group = 0, mask = 0;
    bool isTrigger = false;  // as last built
    bool isMesh = false;     // triangle mesh: hits carry a triangle index
    PhysicsWorld* world = nullptr;

    std::unique_ptr<btCollisionShape> shape;
    // Mesh colliders: scaled copies the engine's mesh interface points into.
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;

    // Static colliders and triggers have their own engine object; solids of a body do not.
    std::unique_ptr<btCollisionObject> object;

    int childIndex = -1;  // in attached body's solids
    // Shape frame (centre included) in the owning object's frame, scaled.
    btTransform shapeOffset = btTransform::getIdentity();
    // Shape frame in the attached body's object frame (or in the world for static colliders).
    btTransform localToPivot = btTransform::getIdentity();

    uint32_t serial = 0;  // changes whenever the collider (re)joins the world
    int index = -1;       // in PhysicsWorld::_colliders
    glm::vec3 scale{1};
    float volume = 0;
    const PhysicMaterial* material = nullptr;       // the one in effect
    const PhysicMaterial* materialAsset = nullptr;  // the collider's own (null: the default)
    unsigned materialRevision = 0;

    bool registered = false;
    bool inWorld = false;  // own object is in the engine world
    bool shapeDirty = true;
    bool dirty = true;
    bool queuedDirty = false;
    bool pendingAttach = false;
    bool badShapeReported = false;
};

}  // namespace Engine::detail
