// On-screen controls feed the shared virtual devices, so bound actions react as to hardware.
#include "GameControlsShape.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"
#include "engine/input/OnScreenButton.h"
#include "engine/input/OnScreenStick.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// Sends pointer events to an on-screen stick and button and checks the actions bound to the
// controls they stand for. The components turn pointer positions into control values, and the next
// Step carries those to the actions. Both components sit on one GameObject and already have valid
// paths when a test begins.
class OnScreenControlTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        _controls = std::make_unique<InputActionAsset>(
            InputActionDescription::Parse(Testing::GameControlsShape, "shape"), GetWorld().Get<InputSystem>());
        _controls->Enable();
        GameObject* ui = GetWorld().CreateObject("Controls");
        _stick = ui->AddComponent<OnScreenStick>();
        ASSERT_TRUE(_stick->SetControlPath("<Gamepad>/leftStick"));
        _jump = ui->AddComponent<OnScreenButton>();
        ASSERT_TRUE(_jump->SetControlPath("<Keyboard>/space"));
    }
    // The set goes first, before the base fixture's own teardown.
    void TearDown() override {
        _controls.reset();
        TestWorld::TearDown();
    }
    InputAction& A(std::string_view name) { return *_controls->FindAction(name); }
    std::unique_ptr<InputActionAsset> _controls;
    OnScreenStick* _stick = nullptr;
    OnScreenButton* _jump = nullptr;
};

TEST_F(OnScreenControlTest, StickAndButtonDriveTheBoundActions) {
    _stick->OnPointerDown({200, 100});
    // The drag is measured from the point of the press: 225 - 200 = 25, and 25 / 50 gives 0.5.
    _stick->OnDrag({225, 100});  // half the default range of 50
    _jump->OnPointerDown();
    Step();
    EXPECT_EQ(A("Move").ReadValue<glm::vec2>(), glm::vec2(0.5f, 0.0f));
    EXPECT_TRUE(A("Jump").IsPressed());
    EXPECT_TRUE(A("Fly").IsPressed());  // a jump button on space also performs Fly
    // The offset from the press point is now (0,200). It is cut to the range of 50, so the knob
    // sits at (0,50) and the action reads (0,1).
    _stick->OnDrag({200, 300});         // beyond the range: clamped to full deflection
    _jump->OnPointerUp();
    Step();
    EXPECT_EQ(A("Move").ReadValue<glm::vec2>(), glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(_stick->KnobOffset(), glm::vec2(0.0f, 50.0f));
    EXPECT_FALSE(A("Jump").IsPressed());
    // The real keyboard is untouched: the button has its own virtual keyboard.
    EXPECT_FALSE(_world->Get<InputSystem>()->GetKeyboard().IsPressed(Key::Space));
}

TEST_F(OnScreenControlTest, HidingAHeldControlReleasesIt) {
    _stick->OnPointerDown({0, 0});
    // A full deflection downwards, so Move is in progress before the object is hidden.
    _stick->OnDrag({0, -50});
    _jump->OnPointerDown();
    Step();
    ASSERT_TRUE(A("Move").IsInProgress());
    // Stick and button share this object, so hiding it has to release both, although no pointer-up
    // is ever sent.
    _stick->GetGameObject()->SetActive(false);
    Step();
    EXPECT_EQ(A("Move").Phase(), InputActionPhase::Waiting);
    EXPECT_EQ(A("Jump").Phase(), InputActionPhase::Waiting);
}

TEST_F(OnScreenControlTest, ABadPathIsReportedAndSendsNothing) {
    // SetUp gave the button a working path. The refused one must not leave that in use, or the
    // press below would still trigger Jump.
    EXPECT_FALSE(_jump->SetControlPath("<Gamepad>/buttonSouht"));
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "unknown control \"buttonSouht\""));
    _jump->OnPointerDown();
    Step();
    EXPECT_FALSE(A("Jump").IsPressed());
}

}  // namespace
