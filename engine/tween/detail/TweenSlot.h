#pragma once
// Storage of one tween inside a TweenRunner. Values of every kind are packed in a vec4
// (a quaternion as x, y, z, w) so one slot type serves floats, vectors, colours and rotations.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/InplaceFunction.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace Engine {

enum class TweenKind : uint8_t {
    Custom,    // getter/setter pair
    Position,  // transform, world space
    LocalPosition,
    Rotation,  // shortest way to a world rotation
    LocalRotation,
    RotateByLocal,  // euler degrees added about the object's own axes, any number of turns
    RotateByWorld,  // euler degrees added about the world axes
    LocalScale,
    PunchLocalScale,  // out and back to the start scale, swinging `param` times
};

enum class TweenValueType : uint8_t { Float, Vector2, Vector3, Vector4, Rotation };

enum class TweenState : uint8_t { Free, Waiting, Running, Dead };

using TweenGetter = InplaceFunction<glm::vec4(), 48>;
using TweenSetter = InplaceFunction<void(const glm::vec4&), 48>;

// What a running tween touches every frame; kept small so 10,000 of them walk the cache well.
struct TweenSlot {
    uint32_t generation = 1;
    TweenState state = TweenState::Free;
    TweenKind kind = TweenKind::Custom;
    TweenValueType valueType = TweenValueType::Float;
    Ease ease = DefaultEase;
    bool unscaled = false;
    bool started = false;    // start value captured
    bool hasTarget = false;  // killed silently once the target is destroyed
    float delay = 0.0f;
    float duration = 0.0f;
    float elapsed = 0.0f;
    float param = 0.0f;
    Handle target;        // the object acted on
    Handle targetObject;  // its game object, so stopping a game object's tweens finds it
    const void* id = nullptr;
    glm::vec4 from{0.0f};
    glm::vec4 to{0.0f};
};

// The callables, stored beside the slot: transform tweens never touch them per frame.
struct TweenFunctions {
    TweenGetter getter;
    TweenSetter setter;
    TweenCallback onComplete;
};

}  // namespace Engine
