// The control map shapes the game relies on, driven the way its players drive them.
#include "GameControlsShape.h"
#include "InputTestSupport.h"

using namespace Engine;
using namespace Testing;

namespace {

class GameControlsShapeTest : public InputFixture {
protected:
    void SetUp() override {
        _controls = Make(GameControlsShape);
        ASSERT_EQ(_controls->Actions().size(), 12u);
    }
    InputAction& A(std::string_view name) { return *_controls->FindAction(name); }
    std::unique_ptr<InputActionAsset> _controls;
};

TEST_F(GameControlsShapeTest, SpacePerformsJumpAndFly) {
    _rec.Watch(A("Jump"));
    _rec.Watch(A("Fly"));
    Command("down <Keyboard>/space");
    Frame();
    // Map order decides who hears it first: Jump is declared before Fly.
    EXPECT_EQ(_rec.Take(),
              (std::vector<std::string>{"Jump:started(1)", "Jump:performed(1)", "Fly:started(1)", "Fly:performed(1)"}));
    EXPECT_TRUE(A("Jump").IsPressed());
    EXPECT_TRUE(A("Fly").IsInProgress());
    Command("up <Keyboard>/space");
    Frame();
    EXPECT_EQ(_rec.Take(), (std::vector<std::string>{"Jump:canceled(0)", "Fly:canceled(0)"}));
}

TEST_F(GameControlsShapeTest, ScrollIsTenTimesTheRightStickAndWheelDownIsNegative) {
    Command("set <Gamepad>/rightStick 0.3 0.45");
    Frame();
    EXPECT_FLOAT_EQ(A("Scroll").ReadValue<float>(), 4.5f);
    Command("set <Gamepad>/rightStick 0 -0.2");
    Frame();
    EXPECT_FLOAT_EQ(A("Scroll").ReadValue<float>(), -2.0f);
    Command("set <Gamepad>/rightStick 0 0");
    Frame();
    EXPECT_EQ(A("Scroll").Phase(), InputActionPhase::Waiting);

    // One wheel notch down: negative, for one frame only.
    _input.GetMouse().AddScroll({0.0f, -Mouse::ScrollUnitsPerNotch});
    Frame();
    EXPECT_FLOAT_EQ(A("Scroll").ReadValue<float>(), -Mouse::ScrollUnitsPerNotch);
    Frame();
    EXPECT_FLOAT_EQ(A("Scroll").ReadValue<float>(), 0.0f);
    _input.GetMouse().AddScroll({0.0f, 60.0f});
    Frame();
    EXPECT_FLOAT_EQ(A("Scroll").ReadValue<float>(), 60.0f);
}

TEST_F(GameControlsShapeTest, MouseDeltaIsScaledPerAxisAndEndsWithTheFrame) {
    _rec.Watch(A("Mouse"));
    _input.GetMouse().AddDelta({10.0f, -20.0f});
    _input.GetMouse().AddDelta({10.0f, 0.0f});  // one frame's motion adds up
    Frame();
    const glm::vec2 v = A("Mouse").ReadValue<glm::vec2>();
    EXPECT_FLOAT_EQ(v.x, 20.0f * 0.15f);
    EXPECT_FLOAT_EQ(v.y, -20.0f * 0.2f);
    // Motion that goes on keeps the action performed (no cancel between frames) ...
    _input.GetMouse().AddDelta({4.0f, 0.0f});
    Frame();
    // ... and it is canceled in the first frame without motion.
    Frame();
    EXPECT_EQ(A("Mouse").ReadValue<glm::vec2>(), glm::vec2(0.0f));
    auto lines = _rec.Take();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Mouse:started(1.5,-4)");
    EXPECT_EQ(lines[1], "Mouse:performed(1.5,-4)");
    EXPECT_EQ(lines[2], "Mouse:performed(3,-4)");
    EXPECT_EQ(lines[3].substr(0, 19), "Mouse:performed(0.6");
    EXPECT_EQ(lines[4], "Mouse:canceled(0,0)");
}

TEST_F(GameControlsShapeTest, TwoInstancesKeepSeparatePhasesAndCallbacks) {
    auto second = Make(GameControlsShape);
    int firstJumps = 0, secondJumps = 0;
    A("Jump").OnPerformed.Add([&](const InputAction::CallbackContext&) { ++firstJumps; });
    second->FindAction("Jump")->OnPerformed.Add([&](const InputAction::CallbackContext&) { ++secondJumps; });

    _input.GetKeyboard().Press(Key::Space);
    Frame();
    EXPECT_EQ(firstJumps, 1);
    EXPECT_EQ(secondJumps, 1);  // one press is performed on both

    // Disabling one instance cancels only its own action.
    second->Disable();
    EXPECT_EQ(second->FindAction("Jump")->Phase(), InputActionPhase::Disabled);
    EXPECT_EQ(A("Jump").Phase(), InputActionPhase::Performed);
    _input.GetKeyboard().Release(Key::Space);
    _input.GetKeyboard().Press(Key::Space);
    Frame();
    EXPECT_EQ(firstJumps, 2);
    EXPECT_EQ(secondJumps, 1);
}

TEST_F(GameControlsShapeTest, MoveTakesTheStrongerOfStickAndKeys) {
    Command("down <Keyboard>/w");
    Command("down <Keyboard>/d");
    Frame();
    const glm::vec2 diagonal = A("Move").ReadValue<glm::vec2>();
    EXPECT_NEAR(diagonal.x, 0.70710677f, 1e-6f);
    EXPECT_NEAR(diagonal.y, 0.70710677f, 1e-6f);
    Command("up <Keyboard>/w");
    Command("up <Keyboard>/d");
    Command("set <Gamepad>/leftStick -0.4 0");
    Frame();
    EXPECT_EQ(A("Move").ReadValue<glm::vec2>(), glm::vec2(-0.4f, 0.0f));
    Command("down <Keyboard>/s");  // full key beats the partial stick
    Frame();
    EXPECT_EQ(A("Move").ReadValue<glm::vec2>(), glm::vec2(0.0f, -1.0f));
    Command("up <Keyboard>/s");
    Frame();
    EXPECT_EQ(A("Move").ReadValue<glm::vec2>(), glm::vec2(-0.4f, 0.0f));
}

TEST_F(GameControlsShapeTest, TouchReachesPositionClickAndSecondaryClick) {
    _rec.Watch(A("Click"));
    _rec.Watch(A("SecondaryClick"));
    Command("touch 7 down 100 200");
    Frame();
    EXPECT_EQ(A("Position").ReadValue<glm::vec2>(), glm::vec2(100.0f, 200.0f));
    Command("touch 8 down 300 50");  // the second finger is touch1
    Frame();
    Command("touch 7 up 100 200");
    Command("touch 8 up 300 50");
    Frame();
    EXPECT_EQ(_rec.Take(), (std::vector<std::string>{"Click:started(1)", "Click:performed(1)",
                                                     "SecondaryClick:started(1)", "SecondaryClick:performed(1)",
                                                     "Click:canceled(0)", "SecondaryClick:canceled(0)"}));
}

TEST_F(GameControlsShapeTest, AnOnScreenStickAndButtonActLikeAGamepad) {
    // The stick feeds <Gamepad>/leftStick and the jump button <Gamepad>/buttonSouth, as the
    // scene sets them; the game reads Move and Jump without knowing about touch.
    ControlPath stick, south;
    ASSERT_TRUE(ControlPath::TryParse("<Gamepad>/leftStick", stick));
    ASSERT_TRUE(ControlPath::TryParse("<Gamepad>/buttonSouth", south));
    InputDevice& pad = _input.VirtualDevice(DeviceKind::Gamepad);
    EXPECT_EQ(_input.GetGamepad(), nullptr);  // a virtual pad is not hardware
    pad.QueueValue(stick, {0.0f, 0.6f}, InputSource::Virtual);
    pad.QueueValue(south, {1.0f, 0.0f}, InputSource::Virtual);
    Frame();
    EXPECT_EQ(A("Move").ReadValue<glm::vec2>(), glm::vec2(0.0f, 0.6f));
    EXPECT_TRUE(A("Jump").IsPressed());
    EXPECT_TRUE(A("Fly").IsPressed());
}

}  // namespace
