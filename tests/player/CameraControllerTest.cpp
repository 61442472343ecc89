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
        cam = GameObject::Create("Cam")->AddComponent<CameraController>();
        cam->lockCursor = false;
        cam->SetAngles(0, 10);
    }
    void TearDown() override {
        input().SetValue("<Gamepad>/rightStick", {0, 0});
        TestWorld::TearDown();
    }
    InputSystem& input() { return *world->Get<InputSystem>(); }

    CameraController* cam = nullptr;
};

}  // namespace

TEST_F(OrbitCamera, TheRightStickOrbitsAtItsSpeedAndRestsInsideTheDeadZone) {
    input().SetValue("<Gamepad>/rightStick", {1, 0});
    for (int i = 0; i < 60; ++i) {
        Step();  // enabled on its own, the camera reads its input every frame
    }
    EXPECT_NEAR(cam->x(), cam->gamepadLookSpeed, cam->gamepadLookSpeed * 0.05f) << "one second at full stick";

    input().SetValue("<Gamepad>/rightStick", {0, 1});  // up looks up: the pitch falls to its limit
    for (int i = 0; i < 120; ++i) {
        Step();
    }
    EXPECT_FLOAT_EQ(cam->y(), cam->yMinLimit);

    input().SetValue("<Gamepad>/rightStick", {0.1f, 0.1f});  // a worn stick's drift
    const float x = cam->x(), y = cam->y();
    for (int i = 0; i < 60; ++i) {
        Step();
    }
    EXPECT_EQ(cam->x(), x);
    EXPECT_EQ(cam->y(), y);
}
