// On-screen controls feed the shared virtual devices, so bound actions react as to hardware.
#include "GameControlsShape.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"
#include "engine/input/OnScreenButton.h"
#include "engine/input/OnScreenStick.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

class OnScreenControlTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        controls = std::make_unique<InputActionAsset>(InputActionDescription::Parse(Testing::GameControlsShape, "shape"));
        controls->Enable();
        GameObject* ui = GameObject::Create("Controls");
        stick = ui->AddComponent<OnScreenStick>();
        ASSERT_TRUE(stick->SetControlPath("<Gamepad>/leftStick"));
        jump = ui->AddComponent<OnScreenButton>();
        ASSERT_TRUE(jump->SetControlPath("<Keyboard>/space"));
    }
    void TearDown() override {
        controls.reset();
        TestWorld::TearDown();
    }
    InputAction& A(std::string_view name) { return *controls->FindAction(name); }
    std::unique_ptr<InputActionAsset> controls;
    OnScreenStick* stick = nullptr;
    OnScreenButton* jump = nullptr;
};

TEST_F(OnScreenControlTest, StickAndButtonDriveTheBoundActions) {
    stick->OnPointerDown({200, 100});
    stick->OnDrag({225, 100});  // half the default range of 50
    jump->OnPointerDown();
    Step();
    EXPECT_EQ(A("Move").ReadValue<glm::vec2>(), glm::vec2(0.5f, 0.0f));
    EXPECT_TRUE(A("Jump").IsPressed());
    EXPECT_TRUE(A("Fly").IsPressed());  // a jump button on space also performs Fly
    stick->OnDrag({200, 300});  // beyond the range: clamped to full deflection
    jump->OnPointerUp();
    Step();
    EXPECT_EQ(A("Move").ReadValue<glm::vec2>(), glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(stick->KnobOffset(), glm::vec2(0.0f, 50.0f));
    EXPECT_FALSE(A("Jump").IsPressed());
    // The real keyboard is untouched: the button has its own virtual keyboard.
    EXPECT_FALSE(world->Get<InputSystem>()->keyboard().IsPressed(Key::Space));
}

TEST_F(OnScreenControlTest, HidingAHeldControlReleasesIt) {
    stick->OnPointerDown({0, 0});
    stick->OnDrag({0, -50});
    jump->OnPointerDown();
    Step();
    ASSERT_TRUE(A("Move").IsInProgress());
    stick->gameObject()->SetActive(false);
    Step();
    EXPECT_EQ(A("Move").phase(), InputActionPhase::Waiting);
    EXPECT_EQ(A("Jump").phase(), InputActionPhase::Waiting);
}

TEST_F(OnScreenControlTest, ABadPathIsReportedAndSendsNothing) {
    EXPECT_FALSE(jump->SetControlPath("<Gamepad>/buttonSouht"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown control \"buttonSouht\""));
    jump->OnPointerDown();
    Step();
    EXPECT_FALSE(A("Jump").IsPressed());
}

}  // namespace
