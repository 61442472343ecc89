#include "app/SessionRecorder.h"

#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace Sandbox {

SessionRecorder::SessionRecorder(Engine::World& world, Engine::InputSystem& input, const std::string& file)
    : _world(world), _input(input), _out(file, std::ios::trunc) {
    if (!_out) return;
    _out << "# recorded session; replay with --script\n";
    _subscription = input.OnEventApplied.Add([this](const Engine::InputEvent& e) {
        if (e.source != Engine::InputSource::Backend) return;
        const std::string line = Engine::InputSystem::FormatCommand(e);
        // The event is applied in this frame's input phase; the script replays it at the start
        // of the frame whose unscaled time reaches T, which is this same frame. Unscaled, so
        // what the hands did while the game stood still keeps its own moments.
        if (!line.empty()) _out << fmt::format("{:.9f} ", _world.GetClock().unscaledTime) << line << "\n";
    });
}

SessionRecorder::~SessionRecorder() {
    _input.OnEventApplied.Remove(_subscription);
    _out.flush();
}

}  // namespace Sandbox
