// The orbit camera's input: the mouse through the action map, the right stick of a gamepad.
#include "engine/input/InputSystem.h"
#include "game/player/CameraController.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

class OrbitCamera : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        _cam = GetWorld().CreateObject("Cam")->AddComponent<CameraController>();
        _cam->lockCursor = false;
        _cam->SetAngles(0, 10);
    }
    void TearDown() override {
        Input().SetValue("<Gamepad>/rightStick", {0, 0});
        TestWorld::TearDown();
    }
    InputSystem& Input() { return *_world->Get<InputSystem>(); }

    CameraController* _cam = nullptr;
};

}  // namespace

TEST_F(OrbitCamera, TheRightStickOrbitsAtItsSpeedAndRestsInsideTheDeadZone) {
    Input().SetValue("<Gamepad>/rightStick", {1, 0});
    for (int i = 0; i < 60; ++i) {
        Step();  // enabled on its own, the camera reads its input every frame
    }
    EXPECT_NEAR(_cam->Yaw(), _cam->gamepadLookSpeed, _cam->gamepadLookSpeed * 0.05f) << "one second at full stick";

    Input().SetValue("<Gamepad>/rightStick", {0, 1});  // up looks up: the pitch falls to its limit
    for (int i = 0; i < 120; ++i) {
        Step();
    }
    EXPECT_FLOAT_EQ(_cam->Pitch(), _cam->yMinLimit);

    Input().SetValue("<Gamepad>/rightStick", {0.1f, 0.1f});  // a worn stick's drift
    const float x = _cam->Yaw(), y = _cam->Pitch();
    for (int i = 0; i < 60; ++i) {
        Step();
    }
    EXPECT_EQ(_cam->Yaw(), x);
    EXPECT_EQ(_cam->Pitch(), y);
}

// The tool gun reads the stick's y as Scroll while it holds something; the camera must not pitch too.
TEST_F(OrbitCamera, WhileScrollIsConsumedTheStickOnlyYaws) {
    _cam->scrollConsumerActive = true;
    const float y = _cam->Pitch();
    Input().SetValue("<Gamepad>/rightStick", {0.1f, 1});  // scrolling, with a little sideways drift
    for (int i = 0; i < 60; ++i) {
        Step();
    }
    EXPECT_EQ(_cam->Pitch(), y);
    EXPECT_EQ(_cam->Yaw(), 0.0f) << "the drift alone is inside the dead zone";

    Input().SetValue("<Gamepad>/rightStick", {1, 1});
    for (int i = 0; i < 60; ++i) {
        Step();
    }
    EXPECT_EQ(_cam->Pitch(), y);
    EXPECT_NEAR(_cam->Yaw(), _cam->gamepadLookSpeed, _cam->gamepadLookSpeed * 0.05f) << "full sideways turn";

    _cam->scrollConsumerActive = false;  // let go: the stick pitches again
    for (int i = 0; i < 30; ++i) {
        Step();
    }
    EXPECT_LT(_cam->Pitch(), y);
}
