// The phone's on-screen controls: taps on the world, the look pad, input locks, the buttons'
// pressed look and the trackpad, each on a small canvas of the reference size.
#include "engine/core/AnimationCurve.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/input/ButtonPress.h"
#include "game/input/HitButton.h"
#include "game/input/InputLockObject.h"
#include "game/input/JoystickCamera.h"
#include "game/input/JumpButton.h"
#include "game/input/OnScreen1dStick.h"
#include "game/input/OnScreenTrackpad.h"
#include "game/input/RaycastPanel.h"
#include "game/input/TouchButton.h"
#include "ui/UITestSupport.h"

using namespace Engine;

namespace {

class OnScreenControls : public Testing::UIWorld {
protected:
    void SetUp() override {
        UIWorld::SetUp();
        _input = _world->Get<InputSystem>();
    }
    void Touch(int id, TouchPhase phase, glm::vec2 at) { _input->GetTouchscreen().QueueTouch(id, phase, at); }
    InputSystem* _input = nullptr;
};

// A box in front of the camera fills the middle of the screen; a button sits at the left.
class TapTest : public OnScreenControls {
protected:
    void SetUp() override {
        OnScreenControls::SetUp();
        GameObject* cam = GetWorld().CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        cam->GetTransform()->SetPosition({0, 0, -10});
        GameObject* box = GetWorld().CreateObject("Box");
        box->AddComponent<BoxCollider>();
        Image* button = Element("Button", {-700, 0}, {200, 200});
        button->raycastTarget = true;
        _button = button->GetGameObject()->AddComponent<TouchButton>();
        _button->SetControlPath("<Gamepad>/buttonWest");
        _panel = GetWorld().CreateObject("Panel")->AddComponent<RaycastPanel>();
        _panel->OnWorldTap.Add([this](const RaycastHit&) { ++_worldTaps; });
        Step(4);  // the panel listens from its fourth frame
    }
    // A finger down and up again `frames` frames later.
    void Tap(int id, glm::vec2 at, int frames) {
        Touch(id, TouchPhase::Began, at);
        Step(frames);
        Touch(id, TouchPhase::Ended, at);
        Step();
    }
    TouchButton* _button = nullptr;
    RaycastPanel* _panel = nullptr;
    int _worldTaps = 0;
};

TEST_F(TapTest, AShortTouchOnTheWorldIsATapAndAHeldOneIsNot) {
    Tap(1, Centre(), 6);  // 0.1 s
    EXPECT_EQ(_worldTaps, 1);
    Step(4);
    Tap(2, Centre(), 13);  // 0.22 s: a hold, not a tap
    EXPECT_EQ(_worldTaps, 1);
}

TEST_F(TapTest, ATapOnAButtonPressesTheButtonAndDoesNotReachTheWorld) {
    auto* pad = static_cast<Gamepad*>(&_input->VirtualDevice(DeviceKind::Gamepad));
    Touch(1, TouchPhase::Began, {260, 540});
    Step(2);  // the UI sees the finger in one frame, the pad takes the press in the next
    EXPECT_TRUE(pad->IsPressed(GamepadButton::West));
    Touch(1, TouchPhase::Ended, {260, 540});
    Step(2);
    EXPECT_FALSE(pad->IsPressed(GamepadButton::West));
    EXPECT_EQ(_worldTaps, 0);
    EXPECT_FALSE(_panel->OnClick({260, 540}));
    EXPECT_TRUE(_panel->OnClick(Centre()));
}

TEST_F(TapTest, OfTwoTapsInConsecutiveFramesTheSecondIsIgnored) {
    Touch(1, TouchPhase::Began, Centre());
    Touch(2, TouchPhase::Began, Centre() + glm::vec2(40, 0));
    Step();
    Touch(1, TouchPhase::Ended, Centre());
    Step();
    Touch(2, TouchPhase::Ended, Centre() + glm::vec2(40, 0));
    Step();
    EXPECT_EQ(_worldTaps, 1);
    Step(3);
    Tap(3, Centre(), 2);  // once the three frames have passed, taps count again
    EXPECT_EQ(_worldTaps, 2);
}

TEST_F(OnScreenControls, TheLookPadRestsDecaysAndIgnoresSubPixelMovement) {
    auto* pad = GetWorld().CreateObject("LookPad")->AddComponent<JoystickCamera>();
    const float dt = Dt;
    pad->PointerDown({100, 100});
    pad->Step(dt);
    EXPECT_EQ(pad->GetPosition(), glm::vec2(0.0f)) << "a new finger is no jump";
    pad->Drag({110, 96});
    pad->Step(dt);
    EXPECT_FLOAT_EQ(pad->GetPosition().x, dt * 10 * JoystickCamera::Gain);
    EXPECT_FLOAT_EQ(pad->GetPosition().y, dt * -4 * JoystickCamera::Gain);
    // The finger rests: the output fades by the same fraction every frame, towards 0.
    const float first = pad->GetPosition().x;
    pad->Step(dt);
    EXPECT_FLOAT_EQ(pad->GetPosition().x, first * (1 - dt * JoystickCamera::Decay));
    for (int i = 0; i < 60; ++i) pad->Step(dt);
    EXPECT_LT(pad->GetPosition().x, first * 1e-6f);
    EXPECT_GT(pad->GetPosition().x, 0.0f);
    // Movements that stay on the same whole pixel are rest (a half goes to the even pixel).
    const float resting = pad->GetPosition().x;
    pad->Drag({110.4f, 96});
    pad->Step(dt);
    pad->Drag({110.5f, 96.3f});
    pad->Step(dt);
    EXPECT_LT(pad->GetPosition().x, resting);
    pad->Drag({111.5f, 96});  // rounds to 112: two pixels from 110
    pad->Step(dt);
    EXPECT_FLOAT_EQ(pad->GetPosition().x, dt * 1.5f * JoystickCamera::Gain);
    pad->Lock();
    pad->Drag({300, 300});
    pad->Step(dt);
    EXPECT_EQ(pad->GetPosition(), glm::vec2(0.0f));
}

TEST_F(OnScreenControls, TheFirstFingerOnTheLookPadOwnsItUntilItLifts) {
    Image* area = Element("LookPad", {0, 0}, {800, 800});
    area->raycastTarget = true;
    auto* pad = area->GetGameObject()->AddComponent<JoystickCamera>();
    Pointer(Centre(), true, 1);
    Pointer(Centre() + glm::vec2(20, 0), true, 1);
    EXPECT_GT(pad->GetPosition().x, 0.0f);
    _ui->SetPointer(1, Centre() + glm::vec2(40, 0), true);
    Pointer(Centre() + glm::vec2(-300, 0), true, 2);  // a second finger lands and drags
    Pointer(Centre() + glm::vec2(-340, 0), true, 2);
    EXPECT_GE(pad->GetPosition().x, 0.0f) << "the second finger turned the camera back";
    Pointer(Centre() + glm::vec2(40, 0), false, 1);
    _ui->RemovePointer(1);
    Pointer(Centre() + glm::vec2(-340, 0), false, 2);
    _ui->RemovePointer(2);
    Step(30);
    Pointer(Centre(), true, 3);  // free again for the next finger
    Pointer(Centre() + glm::vec2(-20, 0), true, 3);
    EXPECT_LT(pad->GetPosition().x, 0.0f);
}

TEST_F(OnScreenControls, NestedLocksKeepTheBlockerUntilTheLastUnlock) {
    GameObject* blocker = GetWorld().CreateObject("Blocker");
    blocker->AddComponent<InputLockObject>();
    EXPECT_FALSE(blocker->ActiveSelf());
    InputLockObject::Lock();
    InputLockObject::Lock();
    InputLockObject::Unlock();
    EXPECT_TRUE(blocker->ActiveSelf());
    // A blocker made while a lock is held replaces the old one and shows.
    GameObject* newer = GetWorld().CreateObject("Newer");
    newer->AddComponent<InputLockObject>();
    EXPECT_EQ(InputLockObject::Instance()->GetGameObject(), newer);
    EXPECT_TRUE(newer->ActiveSelf());
    InputLockObject::Unlock();
    EXPECT_FALSE(newer->ActiveSelf());
    EXPECT_EQ(InputLockObject::LockCount(), 0);
}

TEST_F(OnScreenControls, AButtonLooksPressedWhileItsActionIsHeldFromTheKeyboardToo) {
    Image* image = Element("Jump", {0, 0}, {150, 150});
    GameObject* go = image->GetGameObject();
    auto* jump = go->AddComponent<JumpButton>();
    auto* hit = GetWorld().CreateObject("Hit")->AddComponent<HitButton>();
    go->AddComponent<ButtonPress>();
    int jumps = 0, hits = 0;
    jump->OnPressed.Add([&] { ++jumps; });
    hit->OnPressed.Add([&] { ++hits; });
    _input->Press("<Keyboard>/space");
    Step(20);
    EXPECT_TRUE(jump->IsHolded());
    EXPECT_FALSE(hit->IsHolded());
    EXPECT_EQ(jumps, 1);
    EXPECT_NEAR(go->GetTransform()->LocalScale().x, 0.85f, 0.01f);
    EXPECT_NEAR(image->color.a, 0.5f, 0.01f);
    _input->Release("<Keyboard>/space");
    _input->Press("<Gamepad>/buttonWest");
    Step(20);
    EXPECT_FALSE(jump->IsHolded());
    EXPECT_TRUE(hit->IsHolded());
    EXPECT_EQ(hits, 1);
    EXPECT_NEAR(go->GetTransform()->LocalScale().x, 1.0f, 0.01f);
    EXPECT_NEAR(image->color.a, 1.0f, 0.01f);
}

// A trackpad on a pad rectangle at the middle of the screen, sending to the right stick.
TEST_F(OnScreenControls, TheTrackpadShapesEachDragByItsCurveAndHoldsTheLastValue) {
    Image* area = Element("Area", {0, 0}, {400, 400});
    Image* knob = Element("Knob", {0, 0}, {80, 80}, area->GetTransform());
    auto* pad = knob->GetGameObject()->AddComponent<OnScreenTrackpad>();
    pad->SetControlPath("<Gamepad>/rightStick");
    const AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    pad->SetCurve(curve);
    Step();
    auto stick = [&] { return static_cast<Gamepad*>(&_input->VirtualDevice(DeviceKind::Gamepad))->RightStick(); };
    pad->PointerDown(Centre());
    pad->PointerDrag(Centre() + glm::vec2(10, 0));  // a slow drag: the curve's low end
    Step();
    EXPECT_NEAR(stick().x, curve.Evaluate(10 * 0.02f), 1e-5f);
    Step(5);  // the finger rests: no events, the value stays
    EXPECT_NEAR(stick().x, curve.Evaluate(10 * 0.02f), 1e-5f);
    pad->PointerDrag(Centre() + glm::vec2(10, 40));  // a flick: much more than four times as much
    Step();
    EXPECT_NEAR(stick().y, curve.Evaluate(40 * 0.02f), 1e-5f);
    EXPECT_GT(stick().y, 4 * curve.Evaluate(10 * 0.02f));
    pad->PointerUp();
    Step();
    EXPECT_EQ(stick(), glm::vec2(0.0f));
    EXPECT_EQ(glm::vec2(knob->GetTransform()->LocalPosition()), pad->KnobStart());
    // The curve's scale is its own setting: a longer range is no finer curve.
    pad->movementRange = 100.0f;
    EXPECT_FLOAT_EQ(pad->onePerMovementRange, 0.02f);
    pad->PointerDown(Centre());
    pad->PointerDrag(Centre() + glm::vec2(10, 0));
    Step();
    EXPECT_NEAR(stick().x, curve.Evaluate(10 * 0.02f), 1e-5f);
}

TEST_F(OnScreenControls, PadsOutsideACanvasSayWhereTheyBelong) {
    auto* loose = GetWorld().CreateObject("Loose")->AddComponent<OnScreen1dStick>();
    loose->PointerDown(Centre());
    EXPECT_TRUE(_log.Contains("OnScreen1dStick needs to be attached as a child to a UI Canvas to function properly."));
}

}  // namespace
