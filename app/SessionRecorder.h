#pragma once
// Writes the live input of a session (what the hardware backends fed) as an input timeline that
// --script replays. On-screen controls are left out: their touches are recorded and replay them.
#include <fstream>
#include <string>

namespace Engine {
class World;
class InputSystem;
}  // namespace Engine

namespace Sandbox {

class SessionRecorder {
public:
    SessionRecorder(Engine::World& world, Engine::InputSystem& input, const std::string& file);
    ~SessionRecorder();
    bool Ok() const { return static_cast<bool>(_out); }

private:
    Engine::World& _world;
    Engine::InputSystem& _input;
    std::ofstream _out;
    unsigned _subscription = 0;
};

}  // namespace Sandbox
