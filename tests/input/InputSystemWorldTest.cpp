// The input system as the World's subsystem: its step runs in the Input phase, before any
// component's update, and process-wide action sets survive a change of World.
#include "GameControlsShape.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// Runs the input system inside a World and checks when its step happens, which clock it follows
// and what becomes of an action set when its World goes away. Input is queued on the World's
// devices, and a Step applies it before the components update. The reader component records what
// game code would see in each step. Its action must be assigned before the first Step, because
// OnUpdate dereferences it unchecked.
class JumpReader : public Behaviour {
public:
    InputAction* jump = nullptr;
    std::vector<bool> seen;
    void OnUpdate() override { seen.push_back(jump->IsPressed()); }
};

class InputSystemWorldTest : public Testing::TestWorld {
protected:
    static std::shared_ptr<const InputActionDescription> Description() {
        return InputActionDescription::Parse(Testing::GameControlsShape, "shape");
    }
};

TEST_F(InputSystemWorldTest, RunsInTheInputPhaseBeforeUpdates) {
    InputSystem* input = _world->Get<InputSystem>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(GetWorld().Get<InputSystem>(), input);
    const auto steps = _world->CurrentLoop().StepNames(LoopPhase::Input);
    EXPECT_NE(std::find(steps.begin(), steps.end(), "InputUpdate"), steps.end());

    InputActionAsset controls(Description(), _world->Get<InputSystem>());
    EXPECT_EQ(controls.System(), input);
    controls.Enable();
    auto* reader = GetWorld().CreateObject("Reader")->AddComponent<JumpReader>();
    reader->jump = controls.FindAction("Jump");
    // A step with no input, which gives the reader its first false.
    Step();
    input->GetKeyboard().Press(Key::Space);
    Step();
    input->GetKeyboard().Release(Key::Space);
    Step();
    // One entry per Step: idle, pressed, released. If input ran after the updates, the press would
    // show up one step late, as false, false, true.
    EXPECT_EQ(reader->seen, (std::vector<bool>{false, true, false}));
}

TEST_F(InputSystemWorldTest, TapTimingFollowsTheWorldsRealTimeClock) {
    InputActionAsset controls(Description(), _world->Get<InputSystem>());
    controls.Enable();
    int clicks = 0, canceled = 0;
    controls.FindAction("Click")->OnPerformed.Add([&](const InputAction::CallbackContext&) { ++clicks; });
    controls.FindAction("Click")->OnCanceled.Add([&](const InputAction::CallbackContext&) { ++canceled; });
    InputSystem& input = *_world->Get<InputSystem>();
    input.GetMouse().Press(MouseButton::Left);
    // The press is applied in the first of these steps and the release in the step after them, so
    // the button is held for six steps, or 0.1 s.
    Step(6);  // 0.1 s at 60 frames a second
    input.GetMouse().Release(MouseButton::Left);
    Step();
    EXPECT_EQ(clicks, 1);
    input.GetMouse().Press(MouseButton::Left);
    // About a third of a second with the button still down. The tap times out without a release,
    // and as the first click was performed, this is the only cancel.
    Step(20);
    EXPECT_EQ(canceled, 1);
}

TEST_F(InputSystemWorldTest, ASetStaysWithItsWorld) {
    auto controls = std::make_unique<InputActionAsset>(Description(), _world->Get<InputSystem>());
    controls->Enable();
    World other(Options());
    InputSystem* otherInput = other.Get<InputSystem>();
    // Kept for the check at the end, so the test does not assume that a new World starts with no
    // enabled actions.
    const int enabledThere = otherInput->EnabledActionCount();
    int jumps = 0;
    controls->FindAction("Jump")->OnPerformed.Add([&](const InputAction::CallbackContext&) { ++jumps; });
    otherInput->GetKeyboard().Press(Key::Space);
    other.Step(1.0f / 60.0f);
    EXPECT_EQ(jumps, 0) << "the other World's keyboard does not reach this World's set";

    // The set is held by its own pointer and outlives the World, so it has to let go of the
    // destroyed input system instead of keeping a stale address.
    _world.reset();  // its input system goes; the set is left without one
    EXPECT_EQ(controls->System(), nullptr);
    World next(Options());
    EXPECT_EQ(controls->System(), nullptr) << "a later World does not take the set over";
    // The orphaned set has not moved to the World that was alive all along either.
    EXPECT_EQ(otherInput->EnabledActionCount(), enabledThere);
}

}  // namespace
