/*
 * Simulated devices drive the game's input actions here, and the tests check what the actions
 * report. A test puts presses, stick values or mouse movement on the world's InputSystem, calls
 * Step so that the actions take them in, then looks at its callback counters or reads the values.
 * The first test owns its GameControls; the second works on the shared instances, so it has to
 * take its callbacks off again.
 */
#include "engine/input/InputSystem.h"
#include "game/input/Controls.h"
#include "game/input/GameControls.h"
#include "game/input/InputProvider.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {
class GameControlsTest : public Testing::TestWorld {
protected:
    InputSystem& Input() { return *_world->Get<InputSystem>(); }
};
}  // namespace

TEST_F(GameControlsTest, TwelveActionsInOrderAndBindingsBehaveAsDesigned) {
    GameControls controls(&Input());
    controls.Enable();
    const char* names[] = {"Move",           "Jump",   "Fly",   "Hit",        "Position", "Click",
                           "SecondaryClick", "Scroll", "Mouse", "ViewToggle", "AimMode",  "Build"};
    ASSERT_EQ(controls.Actions().size(), 12u);
    // Names are compared by position, so moving an action fails as surely as renaming one. The
    // size is asserted first because the loop indexes twelve entries.
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(controls.Actions()[i]->Name(), names[i]);

    int jumps = 0, flies = 0;
    controls.Player().Jump().OnPerformed.Add([&](const InputAction::CallbackContext&) { ++jumps; });
    controls.Player().Fly().OnPerformed.Add([&](const InputAction::CallbackContext&) { ++flies; });
    Input().Press("<Keyboard>/space");
    Step();
    EXPECT_EQ(jumps, 1) << "space performs Jump";
    EXPECT_EQ(flies, 1) << "and Fly";
    Input().Release("<Keyboard>/space");

    Input().SetValue("<Gamepad>/rightStick", {0, 0.3f});
    Step();
    EXPECT_NEAR(controls.Player().Scroll().ReadValue<float>(), 3.0f, 1e-5) << "ten times the stick's deflection";
    // The stick rests again before the wheel turns, so its 3.0 cannot mix with the wheel's value.
    Input().SetValue("<Gamepad>/rightStick", {0, 0});
    Input().GetMouse().AddScroll({0.0f, -Mouse::ScrollUnitsPerNotch});
    Step();
    EXPECT_LT(controls.Player().Scroll().ReadValue<float>(), 0.0f) << "wheel down is negative";

    Input().AddDelta("<Mouse>/delta", {10, 10});
    Step();
    const glm::vec2 look = controls.Player().Mouse().ReadValue<glm::vec2>();
    // Equal movement on both axes gives 10 * 0.15 = 1.5 across and 10 * 0.2 = 2.0 up, so swapped
    // axis scales would show.
    EXPECT_NEAR(look.x, 1.5f, 1e-5);
    EXPECT_NEAR(look.y, 2.0f, 1e-5);

    Input().Press("<Keyboard>/w");
    Input().Press("<Keyboard>/d");
    Step();
    const glm::vec2 move = controls.Player().Move().ReadValue<glm::vec2>();
    EXPECT_GT(move.x, 0.5f);
    EXPECT_GT(move.y, 0.5f);
}

TEST_F(GameControlsTest, SharedInstancesAreSeparateAndMadeOnce) {
    GameControls& provided = InputProvider::GameControls(GetWorld());
    EXPECT_EQ(&provided, &InputProvider::GameControls(GetWorld()));
    GameControls& controls = Controls::GameControls(GetWorld());
    EXPECT_EQ(&controls, &Controls::GameControls(GetWorld())) << "a second control does not make a second instance";
    EXPECT_NE(&provided, &controls);
    // Only this instance is enabled by the test; the provided one is expected to hear the press
    // without that.
    controls.Enable();
    int providedHits = 0, controlHits = 0;
    const SubscriptionId a =
        provided.Player().Hit().OnPerformed.Add([&](const InputAction::CallbackContext&) { ++providedHits; });
    const SubscriptionId b =
        controls.Player().Hit().OnPerformed.Add([&](const InputAction::CallbackContext&) { ++controlHits; });
    Input().Press("<Keyboard>/leftCtrl");
    Step();
    EXPECT_EQ(providedHits, 1);
    EXPECT_EQ(controlHits, 1) << "one press is performed on both instances";
    // The lambdas hold references to this test's counters, so they leave the shared instances
    // before the counters go out of scope.
    provided.Player().Hit().OnPerformed.Remove(a);
    controls.Player().Hit().OnPerformed.Remove(b);
    Input().Release("<Keyboard>/leftCtrl");
    Step();
}
