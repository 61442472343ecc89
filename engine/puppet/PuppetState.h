#pragma once
// What the puppet is doing with its ragdoll. The numbers are the ones game content uses.
#include <cstdint>

namespace Engine {

// Alive: muscles follow the animation. Dead: the ragdoll goes limp and stays simulated (asleep
// once it lies still, until something touches it). Frozen: limp like dead, and once it has come
// to rest it is held where it lies (its bodies turn kinematic): nothing knocks it about and it
// costs nothing. Both come back with Resurrect.
enum class PuppetState : uint8_t { Alive = 0, Dead = 1, Frozen = 2 };

// Active: the ragdoll is simulated and its pose is mapped onto the animated model.
// Kinematic: the bodies are carried along the animated pose without physics (they still push
// what they meet) and the model shows the animation as it is.
enum class PuppetMode : uint8_t { Active = 0, Kinematic = 1 };

}  // namespace Engine
