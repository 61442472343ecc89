#pragma once
// Plays the game through the same input devices a person uses: walks towards points around
// the level, turns the camera, jumps now and then. It reads only what a player could see:
// the positions of objects on screen (here: the player body and the spot it walks to).
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace Engine {
class GameObject;
class World;
}  // namespace Engine

namespace Sandbox {

class Autopilot {
public:
    explicit Autopilot(Engine::World& world, uint64_t seed = 7);

private:
    void Drive();
    float Next01();
    glm::vec3 PlayerPosition();

    Engine::World& _world;
    Engine::Ref<Engine::GameObject> _player;  // looked up again only when it is gone
    uint64_t _state;
    glm::vec3 _goal{0};
    double _nextGoal = 0;
    double _nextJump = 3;
    double _nextLook = 1;
    float _lookSpeed = 0;
    bool _stickHeld = false;
};

}  // namespace Sandbox
