// Action phases, values and callbacks for button, value and pass-through actions.
#include "InputTestSupport.h"

using namespace Engine;
using namespace Testing;

namespace {

// Simulates keyboard, mouse and gamepad input and checks how the bound actions react in phase,
// value and callbacks. The fixture tests share one pattern: change a device, call Frame so that
// the change is applied, then compare the polled action state with the lines the recorder
// collected. The JSON set is enabled in SetUp and lives on the fixture's own input system.
// Removing a device is the exception to the pattern, as it cancels actions at once, without a
// Frame. The last test uses no input system and applies processors directly to vectors.
constexpr std::string_view Actions = R"json({"name": "Test", "maps": [{"name": "M",
  "actions": [
    {"name": "Fire", "type": "button"},
    {"name": "Throttle", "type": "button"},
    {"name": "Steer", "type": "value", "controlType": "axis"},
    {"name": "Look", "type": "passThrough", "controlType": "vector2"},
    {"name": "Walk", "type": "value", "controlType": "vector2", "processors": "Scale(factor=2)"},
    {"name": "Lift", "type": "value", "controlType": "axis"},
    {"name": "Raw", "type": "value", "controlType": "vector2"}
  ],
  "bindings": [
    {"action": "Fire", "path": "<Keyboard>/space"},
    {"action": "Fire", "path": "<Gamepad>/buttonSouth"},
    {"action": "Throttle", "path": "<Gamepad>/rightTrigger"},
    {"action": "Steer", "path": "<Gamepad>/leftStick/x", "processors": "Invert"},
    {"action": "Look", "path": "<Mouse>/delta"},
    {"action": "Walk", "composite": "TwoAxis(normalize=false)",
     "parts": {"up": ["<Keyboard>/w", "<Keyboard>/upArrow"], "right": "<Keyboard>/d"}},
    {"action": "Lift", "composite": "OneAxis", "parts": {"negative": "<Keyboard>/q", "positive": "<Keyboard>/e"}},
    {"action": "Raw", "path": "<Gamepad>/rightStick"}
  ]}]})json";

class InputActionTest : public InputFixture {
protected:
    // The pad is added after Make has already enabled the set, so the gamepad bindings have to
    // pick up a device that appears later. The cast relies on AddDevice being asked for
    // DeviceKind::Gamepad.
    void SetUp() override {
        _set = Make(Actions);
        _pad = &static_cast<Gamepad&>(_input.AddDevice(DeviceKind::Gamepad, "Pad"));
    }
    // The name must be one declared in Actions, because the pointer is dereferenced without a
    // check.
    InputAction& A(std::string_view name) { return *_set->FindAction(name); }
    // Being a member of the derived fixture, the set is destroyed before the base's _input, whose
    // address it was built with.
    std::unique_ptr<InputActionAsset> _set;
    Gamepad* _pad = nullptr;
};

TEST_F(InputActionTest, ButtonStaysPerformedWhileAnyBoundControlIsHeld) {
    _rec.Watch(A("Fire"));
    _input.GetKeyboard().Press(Key::Space);
    Frame();
    EXPECT_TRUE(A("Fire").WasPressedThisFrame());
    EXPECT_TRUE(A("Fire").WasPerformedThisFrame());
    // A second bound control goes down while the action is already performed, so this frame counts
    // as no new press and adds no callback.
    _pad->Press(GamepadButton::South);
    Frame();
    EXPECT_FALSE(A("Fire").WasPressedThisFrame());
    // South is still held, so the action keeps its value of 1 and is not canceled until that goes
    // up too.
    _input.GetKeyboard().Release(Key::Space);
    Frame();
    EXPECT_EQ(A("Fire").Phase(), InputActionPhase::Performed);
    EXPECT_TRUE(A("Fire").IsPressed());
    _pad->Release(GamepadButton::South);
    Frame();
    EXPECT_TRUE(A("Fire").WasReleasedThisFrame());
    // Two presses and two releases on different devices make a single cycle of three callbacks.
    EXPECT_EQ(_rec.Take(), (std::vector<std::string>{"Fire:started(1)", "Fire:performed(1)", "Fire:canceled(0)"}));
    EXPECT_EQ(A("Fire").Phase(), InputActionPhase::Waiting);
    EXPECT_FALSE(A("Fire").IsPressed());
}

TEST_F(InputActionTest, PressAndReleaseWithinOneFrameStillRunsEveryPhase) {
    _rec.Watch(A("Fire"));
    _input.GetKeyboard().Press(Key::Space);
    _input.GetKeyboard().Release(Key::Space);
    // Both key events are applied one after the other in this update. Comparing only the state
    // before and after it would miss the press, since the key is up both times.
    Frame();
    EXPECT_EQ(_rec.Take(), (std::vector<std::string>{"Fire:started(1)", "Fire:performed(1)", "Fire:canceled(0)"}));
    EXPECT_TRUE(_input.GetKeyboard().WasPressedThisFrame(Key::Space));
    EXPECT_TRUE(_input.GetKeyboard().WasReleasedThisFrame(Key::Space));
    EXPECT_FALSE(_input.GetKeyboard().IsPressed(Key::Space));
}

TEST_F(InputActionTest, AnalogButtonPressesAtThePressPointAndReleasesBelowTheReleasePoint) {
    _rec.Watch(A("Throttle"));
    struct Step {
        float trigger;
        bool pressed;
    };
    // Press point 0.5, release point 0.375: values in between keep whatever it was.
    for (Step s : {Step{0.3f, false}, Step{0.45f, false}, Step{0.6f, true}, Step{0.45f, true}, Step{0.3f, false}}) {
        // 0.45 comes up twice with different results: on the way up it is still below 0.5, so the
        // button stays released, and on the way down it is still above 0.375, so it stays pressed.
        _pad->SetTrigger(GamepadTrigger::Right, s.trigger);
        Frame();
        EXPECT_EQ(A("Throttle").IsPressed(), s.pressed) << s.trigger;
        EXPECT_EQ(A("Throttle").IsInProgress(), s.pressed) << s.trigger;
    }
    // The drop from 0.6 to 0.45 adds no line, because a held button is not performed again when
    // its value changes. The cancel reports 0, not the 0.3 that caused it.
    EXPECT_EQ(_rec.Take(),
              (std::vector<std::string>{"Throttle:started(0.6)", "Throttle:performed(0.6)", "Throttle:canceled(0)"}));
}

TEST_F(InputActionTest, ValueActionIsPerformedOnEveryChangeAndCanceledAtZero) {
    _rec.Watch(A("Steer"));
    // Invert flips the sign, so 0.5 is recorded as -0.5 and -0.25 as 0.25. The repeated 0.5 is no
    // change and runs no callback, and 0 cancels the action instead of performing it.
    for (float x : {0.5f, 0.5f, -0.25f, 0.0f}) {
        _pad->SetStick(GamepadStick::Left, {x, 0.9f});  // y is not bound
        Frame();
    }
    EXPECT_EQ(_rec.Take(), (std::vector<std::string>{"Steer:started(-0.5)", "Steer:performed(-0.5)",
                                                     "Steer:performed(0.25)", "Steer:canceled(0)"}));
}

TEST_F(InputActionTest, PassThroughReportsEveryChangeWithoutStartOrCancel) {
    _rec.Watch(A("Look"));
    _input.GetMouse().AddDelta({3.0f, 4.0f});
    Frame();
    Frame();  // the delta returns to zero: also a change
    EXPECT_EQ(_rec.Take(), (std::vector<std::string>{"Look:performed(3,4)", "Look:performed(0,0)"}));
    // The phase stays Performed even with the value back at zero, as nothing cancels a
    // pass-through action.
    EXPECT_EQ(A("Look").Phase(), InputActionPhase::Performed);
}

TEST_F(InputActionTest, CompositesCombinePartsAndActionProcessorsApplyLast) {
    // Walk: TwoAxis without normalising, then Scale(2) on the action.
    _input.GetKeyboard().Press(Key::UpArrow);  // a second control on the "up" part
    _input.GetKeyboard().Press(Key::D);
    Frame();
    // Up and right give (1,1), which normalize=false leaves longer than one, and Scale then
    // doubles it to (2,2). Normalising first would give about (1.41,1.41).
    EXPECT_EQ(A("Walk").ReadValue<glm::vec2>(), glm::vec2(2.0f, 2.0f));
    // OneAxis: each side alone, then both sides cancel out.
    _input.GetKeyboard().Press(Key::Q);
    Frame();
    EXPECT_FLOAT_EQ(A("Lift").ReadValue<float>(), -1.0f);
    // Q is still held here, so the two sides add up to -1 + 1 = 0, and the action goes back to
    // Waiting although both keys are down.
    _input.GetKeyboard().Press(Key::E);
    Frame();
    EXPECT_FLOAT_EQ(A("Lift").ReadValue<float>(), 0.0f);
    EXPECT_EQ(A("Lift").Phase(), InputActionPhase::Waiting);
}

TEST_F(InputActionTest, InitialStateCheckDecidesWhetherAControlHeldAtEnableCounts) {
    // Built without enabling, so that the stick and key can already be held when Enable is called.
    // It shares _input with the fixture's own set, hence the separate recorder.
    auto later = Make(Actions, false);
    PhaseRecorder r;
    r.Watch(*later->FindAction("Raw"));   // value: checks the held stick at enable
    r.Watch(*later->FindAction("Fire"));  // button: ignores the held key until it changes
    _pad->SetStick(GamepadStick::Right, {0.0f, 1.0f});
    _input.GetKeyboard().Press(Key::Space);
    // Applies the stick and key to the devices while the set is still disabled, so neither is a
    // fresh change afterwards.
    Frame();
    later->Enable();
    EXPECT_TRUE(r.lines.empty());  // the check runs in the next update, not inside Enable
    Frame();
    EXPECT_EQ(r.Take(), (std::vector<std::string>{"Raw:started(0,1)", "Raw:performed(0,1)"}));
    // Fire never started for this press, so its release has nothing to cancel. Only the next press
    // counts.
    _input.GetKeyboard().Release(Key::Space);
    Frame();
    EXPECT_TRUE(r.lines.empty());
    _input.GetKeyboard().Press(Key::Space);
    Frame();
    EXPECT_EQ(r.Take(), (std::vector<std::string>{"Fire:started(1)", "Fire:performed(1)"}));
}

TEST_F(InputActionTest, HandlersRunInSubscriptionOrderAndMayDisableTheAction) {
    std::vector<std::string> calls;
    InputAction& fire = A("Fire");
    fire.OnStarted.Add([&](const InputAction::CallbackContext&) { calls.push_back("first"); });
    // Disabling from inside a callback cancels the action there and then, so the canceled handler
    // runs nested in this one, before the call to Disable returns.
    fire.OnStarted.Add([&](const InputAction::CallbackContext&) {
        calls.push_back("second disables");
        fire.Disable();
    });
    fire.OnStarted.Add([&](const InputAction::CallbackContext&) { calls.push_back("third"); });
    fire.OnPerformed.Add([&](const InputAction::CallbackContext&) { calls.push_back("performed"); });
    fire.OnCanceled.Add([&](const InputAction::CallbackContext&) { calls.push_back("canceled"); });
    _input.GetKeyboard().Press(Key::Space);
    Frame();
    // The rest of the started handlers still run; performed never comes for a disabled action.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second disables", "canceled", "third"}));
    EXPECT_EQ(fire.Phase(), InputActionPhase::Disabled);
    // The space key is still down, but a disabled action does not report it.
    EXPECT_FALSE(fire.IsPressed());
}

TEST_F(InputActionTest, ContextCarriesControlDeviceAndTimes) {
    _rec.Watch(A("Fire"));
    // Moves the clock to 1.0 first. The press is then applied at 1.5 and the release at 1.75,
    // which gives the start time of 1.5 and the duration of 0.25 below.
    Frame(1.0);
    _pad->Press(GamepadButton::South);
    Frame(0.5);
    _pad->Release(GamepadButton::South);
    Frame(0.25);
    // An ASSERT, since the entries are indexed next: 0 is started, 1 performed and 2 canceled. The
    // references stay valid because no later Frame appends to the vector.
    ASSERT_EQ(_rec.contexts.size(), 3u);
    const auto& performed = _rec.contexts[1];
    EXPECT_EQ(performed.control.ToString(), "<Gamepad>/buttonSouth");
    EXPECT_EQ(performed.device, _pad);
    EXPECT_DOUBLE_EQ(performed.time, 1.5);
    const auto& canceled = _rec.contexts[2];
    EXPECT_DOUBLE_EQ(canceled.startTime, 1.5);
    EXPECT_DOUBLE_EQ(canceled.Duration(), 0.25);
    EXPECT_FALSE(canceled.ReadValue<bool>());
}

TEST_F(InputActionTest, ReadValueOfTheWrongTypeIsReportedOnceAndStillAnswers) {
    // A 3-4-5 triangle makes the length exactly 5. Raw has no processors, so the stick value
    // arrives unchanged.
    _pad->SetStick(GamepadStick::Right, {3.0f, 4.0f});
    Frame();
    EXPECT_FLOAT_EQ(A("Raw").ReadValue<float>(), 5.0f);  // the length
    EXPECT_FLOAT_EQ(A("Raw").ReadValue<float>(), 5.0f);
    // Two reads of the wrong type, but one entry in the log.
    EXPECT_EQ(_log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(_log.Contains("ReadValue<float> on a vector2 action"));
}

TEST_F(InputActionTest, UnpluggingAGamepadReleasesWhatItHeld) {
    _rec.Watch(A("Fire"));
    _pad->Press(GamepadButton::South);
    Frame();
    _input.RemoveDevice(*_pad);
    // Taken before the next Frame, so the cancel must have come from RemoveDevice itself.
    EXPECT_EQ(_rec.Take(), (std::vector<std::string>{"Fire:started(1)", "Fire:performed(1)", "Fire:canceled(0)"}));
    EXPECT_EQ(_input.GetGamepad(), nullptr);
    Frame();  // events still queued for the removed pad are dropped
}

TEST_F(InputActionTest, DisabledActionsIgnoreInputAndReenableCleanly) {
    _rec.Watch(A("Fire"));
    _set->Disable();
    EXPECT_EQ(_input.EnabledActionCount(), 0);
    _input.GetKeyboard().Press(Key::Space);
    Frame();
    EXPECT_TRUE(_rec.lines.empty());
    EXPECT_FALSE(A("Fire").IsPressed());
    _set->Enable();
    // The key was held across Enable, and a button ignores such a key until it changes. Releasing
    // and pressing it again in one frame gives the action a fresh press.
    _input.GetKeyboard().Release(Key::Space);
    _input.GetKeyboard().Press(Key::Space);
    Frame();
    EXPECT_EQ(_rec.Take(), (std::vector<std::string>{"Fire:started(1)", "Fire:performed(1)"}));
}

TEST(InputProcessorTest, ProcessorsShapeValues) {
    // With dims of 1 only x carries the value. The y of such a case is 0 on both sides, and it is
    // compared as well.
    struct Case {
        const char* call;
        int dims;
        glm::vec2 in, out;
    };
    // The deadzones rescale what lies between min and max: with 0.2 and 0.8, a size of 0.5 gives
    // (0.5 - 0.2) / 0.6 = 0.5, and the sign is kept. Sizes below min become 0 and those above max
    // become 1. Normalize(min=0,max=255) turns 51 into 51 / 255 = 0.2. A zero vector stays zero
    // when normalised.
    const Case cases[] = {
        {"Scale(factor=10)", 1, {0.3f, 0}, {3.0f, 0}},
        {"ScaleVector2(x=0.15,y=0.2)", 2, {10, -10}, {1.5f, -2.0f}},
        {"Invert", 2, {1, -2}, {-1, 2}},
        {"InvertVector2(invertX=false)", 2, {1, -2}, {1, 2}},
        {"Normalize(min=-1,max=1,zero=0)", 1, {-0.5f, 0}, {-0.5f, 0}},
        {"Normalize(min=0,max=255)", 1, {51, 0}, {0.2f, 0}},
        {"NormalizeVector2", 2, {3, 4}, {0.6f, 0.8f}},
        {"NormalizeVector2", 2, {0, 0}, {0, 0}},
        {"Clamp(min=-1,max=1)", 1, {4, 0}, {1, 0}},
        {"AxisDeadzone", 1, {0.1f, 0}, {0, 0}},
        {"AxisDeadzone(min=0.2,max=0.8)", 1, {-0.5f, 0}, {-0.5f, 0}},
        {"AxisDeadzone", 1, {0.95f, 0}, {1, 0}},
        {"StickDeadzone(min=0.2,max=0.8)", 2, {0, 0.5f}, {0, 0.5f}},
        {"StickDeadzone", 2, {0.05f, 0.05f}, {0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<InputCall> calls;
        std::string error;
        // An ASSERT, because calls.at(0) below needs a parsed call. A failure here also skips the
        // remaining cases.
        ASSERT_TRUE(ParseInputCalls(c.call, calls, &error)) << c.call << ": " << error;
        InputProcessor p;
        ASSERT_TRUE(InputProcessor::Create(calls.at(0), c.dims, p, &error)) << c.call << ": " << error;
        const glm::vec2 v = p.Apply(c.in);
        EXPECT_NEAR(v.x, c.out.x, 1e-5f) << c.call;
        EXPECT_NEAR(v.y, c.out.y, 1e-5f) << c.call;
    }
}

}  // namespace
