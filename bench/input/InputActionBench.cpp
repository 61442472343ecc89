// Cost of one input update for the game's twelve-action map, in both of the instances the game
// keeps, with a busy player (mouse look, stick, jumps, clicks, a finger) and with an idle one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "engine/core/AllocCounter.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"
#include "tests/input/GameControlsShape.h"

using namespace Engine;

namespace {

// Member order matters: the system and the description must exist before the two action sets and
// the gamepad that use them. The handlers capture this, so a Rig must stay where it was built.
struct Rig {
    InputSystem input;
    std::shared_ptr<const InputActionDescription> desc =
        InputActionDescription::Parse(Testing::GameControlsShape, "bench");
    InputActionAsset first{desc, &input};
    InputActionAsset second{desc, &input};
    Gamepad& pad = static_cast<Gamepad&>(input.AddDevice(DeviceKind::Gamepad, "BenchPad"));
    int64_t callbacks = 0;
    int64_t events = 0;
    double now = 0;
    int frame = 0;

    Rig() {
        for (InputActionAsset* set : {&first, &second}) {
            set->Enable();
            for (InputAction* a : set->Actions()) {
                // Both sets feed the same counter, so an action that starts in each of them adds
                // two.
                a->OnStarted.Add([this](const InputAction::CallbackContext&) { ++callbacks; });
                a->OnPerformed.Add([this](const InputAction::CallbackContext&) { ++callbacks; });
                a->OnCanceled.Add([this](const InputAction::CallbackContext&) { ++callbacks; });
            }
        }
        input.OnEventApplied.Add([this](const InputEvent&) { ++events; });
    }

    void Feed() {
        // The phase grows 0.05 radians a frame, so the left stick makes a full circle in about 126
        // frames. Depending on the frame number alone, the input is the same in every run.
        const float t = static_cast<float>(frame) * 0.05f;
        input.GetMouse().AddDelta({std::sin(t) * 8.0f, std::cos(t) * 5.0f});
        input.GetMouse().MoveTo({640.0f + std::sin(t) * 100.0f, 360.0f});
        pad.SetStick(GamepadStick::Left, {std::sin(t) * 0.8f, std::cos(t) * 0.8f});
        pad.SetStick(GamepadStick::Right, {0.0f, std::sin(t * 0.5f)});
        // Each press has its release later in the same cycle: Space is held for 5 frames of 10, W
        // for 6 of 8 and the left button for 3 of 30. Together with the 20-frame touch, the
        // pattern repeats every 120 frames.
        if (frame % 10 == 0) input.GetKeyboard().Press(Key::Space);
        if (frame % 10 == 5) input.GetKeyboard().Release(Key::Space);
        if (frame % 8 == 0) input.GetKeyboard().Press(Key::W);
        if (frame % 8 == 6) input.GetKeyboard().Release(Key::W);
        if (frame % 30 == 0) input.GetMouse().Press(MouseButton::Left);
        if (frame % 30 == 3) input.GetMouse().Release(MouseButton::Left);
        // One finger per 20 frames: it lands at x 100 on frame 0, slides from 101 to 109, lifts at
        // 110 on frame 10 and stays away until the next cycle. Touch id 1 can be reused because it
        // has ended by then.
        if (frame % 20 == 0) input.GetTouchscreen().QueueTouch(1, TouchPhase::Began, {100, 100});
        if (frame % 20 > 0 && frame % 20 < 10)
            input.GetTouchscreen().QueueTouch(1, TouchPhase::Moved, {100.0f + frame % 20, 100});
        if (frame % 20 == 10) input.GetTouchscreen().QueueTouch(1, TouchPhase::Ended, {110, 100});
    }

    void Frame(bool busy) {
        // Input is fed before Update so that the same frame processes it. An idle frame still
        // advances the clock and updates.
        if (busy) Feed();
        now += 1.0 / 60.0;
        input.Update(now);
        ++frame;
    }
};

void Run(benchmark::State& state, bool busy) {
    Rig rig;
    for (int i = 0; i < 240; ++i) rig.Frame(busy);  // warm-up: every buffer at its working size
    // The warm-up also raised these counters, so their values are kept here and subtracted at the
    // end.
    const int64_t callbacks0 = rig.callbacks, events0 = rig.events;
    uint64_t allocs = 0;
    int64_t frames = 0;
    std::chrono::nanoseconds spent{0};
    for (auto _ : state) {
        // Counted around the frame alone, so the harness's own bookkeeping stays out of it.
        const uint64_t a0 = AllocCounter::Count();
        const auto t0 = std::chrono::steady_clock::now();
        rig.Frame(busy);
        spent += std::chrono::steady_clock::now() - t0;
        allocs += AllocCounter::Count() - a0;
        ++frames;
    }
    // At least 1, so the averages below never divide by zero.
    const double n = static_cast<double>(std::max<int64_t>(1, frames));
    state.counters["input_frame_ns"] = static_cast<double>(spent.count()) / n;
    state.counters["input_allocs_per_frame"] = static_cast<double>(allocs) / n;
    state.counters["input_events_per_frame"] = static_cast<double>(rig.events - events0) / n;
    state.counters["input_callbacks_per_frame"] = static_cast<double>(rig.callbacks - callbacks0) / n;
}

void BmInputTwelveActionMapBusyFrame(benchmark::State& state) { Run(state, true); }
void BmInputTwelveActionMapIdleFrame(benchmark::State& state) { Run(state, false); }

}  // namespace

// No iteration count is set, so the library picks one for each benchmark; the counters are
// per-frame averages and stay comparable.
BENCHMARK(BmInputTwelveActionMapBusyFrame);
BENCHMARK(BmInputTwelveActionMapIdleFrame);
