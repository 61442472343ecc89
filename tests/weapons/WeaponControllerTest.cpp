// The weapon controller: the delayed start while the aim rises, the hold check once per physics
// step, the order of the two "Hit" handlers before and after a death, and weapon changes.
#include <algorithm>

#include "engine/ui/UISystem.h"
#include "game/input/InputProvider.h"
#include "weapons/ArmedCharacter.h"

using namespace Engine;
using Testing::CountingWeapon;
using Testing::WeaponCalls;

namespace {

// The fixture drives an armed character frame by frame through real key and button presses and
// judges the outcome from two records: the counters on the held weapon and the shared list
// WeaponCalls(), where weapons and handlers append in the order they run. Tests load the character
// first, then set up handlers, then press. Some clear the shared list just before the part they
// measure, so that only its calls remain to compare. Two recorded times let a test measure the
// wait between a press and the start it causes.
class WeaponControllerTest : public Testing::ArmedCharacter {
protected:
    // The game time at which "Hit" was last performed.
    void WatchPresses() {
        // The handler has to be added before the press it should time. It stores the clock time of
        // the frame that performed the press.
        InputProvider::GameControls(GetWorld())
            .Player()
            .Hit()
            .OnPerformed.Add([this](const InputAction::CallbackContext&) { _pressedAt = GetWorld().GetClock().time; });
    }
    // Frames until the held weapon has started `starts` times (at most `seconds`).
    void RunUntilStarts(int starts, float seconds = 1.0f) {
        // The weapon is looked up again on each pass, so a change of weapon midway would count the
        // new one's starts. Running out of time is no failure here; the caller asserts the count
        // itself.
        for (int i = 0; i < static_cast<int>(seconds / Dt) && Held()->starts < starts; ++i) {
            Step();
            // Read after the step, so once the loop ends this is the time of the frame in which
            // the start came.
            _lastFrameTime = GetWorld().GetClock().time;
        }
    }
    double _pressedAt = -1;
    double _lastFrameTime = -1;
};

}  // namespace

TEST_F(WeaponControllerTest, APressWithTheAimDownStartsTheWeaponAtTheEndOfTheFrameTheAimHasRisen) {
    Load(nullptr, /*markFrames=*/true);
    WatchPresses();
    Step();
    Press();
    Step();
    EXPECT_TRUE(_log.Contains("HitStarted"));
    EXPECT_TRUE(_animation->IsAimOn()) << "the press raised the aim";
    EXPECT_EQ(Held()->starts, 0) << "on a fresh level the controller sees the aim still down";

    RunUntilStarts(1);
    ASSERT_EQ(Held()->starts, 1);
    const double waited = _lastFrameTime - _pressedAt;
    // The small allowance absorbs rounding in the summed frame times. With the upper bound below,
    // the start may come neither before the rise is over nor a full frame late.
    EXPECT_GE(waited, WeaponController::AimRiseDelay - 1e-6);
    EXPECT_LT(waited, WeaponController::AimRiseDelay + Dt) << "the first frame after the rise";
    const auto start = std::find(WeaponCalls().begin(), WeaponCalls().end(), "gun:HitStart");
    // The next check looks one entry back, which needs the start not to be the first entry.
    ASSERT_NE(start, WeaponCalls().begin());
    EXPECT_EQ(*(start - 1), "late") << "after that frame's late updates";
    EXPECT_EQ(*(start + 1), "gun:HitHold") << "the hold check's first test runs at once";
}

TEST_F(WeaponControllerTest, ASecondPressWithinTheRiseStartsAtOnceAndTheFirstDelayedStartStillFires) {
    Load();
    Step();
    Press();
    Step();
    Release();
    // Five frames are shorter than the rise, so the first press is still waiting when the second
    // comes.
    Step(5);
    ASSERT_EQ(Held()->starts, 0);
    Press();
    Step();
    EXPECT_EQ(Held()->starts, 1) << "the aim state flipped at once, only its blend takes time";
    Release();
    RunFor(0.4f);
    // One start came at once from the second press, the other from the first press when its delay
    // ran out.
    EXPECT_EQ(Held()->starts, 2) << "a delayed start is never cancelled";
    // The delayed start comes with the key long released, and still gets an end of its own.
    EXPECT_EQ(Held()->ends, 2);
}

TEST_F(WeaponControllerTest, AWeaponChangeDuringTheDelayedStartGivesTheStartToTheNewWeapon) {
    Load();
    Step();
    Press();
    Step();
    // The change falls inside the delay. The waiting start must look up the weapon when it fires,
    // not keep the one held at the press.
    _controller->CreateAndChangeWeapon(Template("Rifle"));
    RunFor(0.5f);
    EXPECT_EQ(Count("gun:HitStart"), 0);
    EXPECT_EQ(Count("rifle:HitStart"), 1);
    EXPECT_EQ(Held()->InventoryName(), "rifle");
}

TEST_F(WeaponControllerTest, TheHoldCheckHoldsEveryPhysicsStepUntilReleaseThenEndsOnce) {
    Load();
    // With the aim already up, the presses below start the weapon without the delay, which would
    // blur the counts.
    _animation->AimSetEnable(true);
    RunFor(0.5f);

    // A tap: the start, the first test at once, then the end at the next physics step.
    WeaponCalls().clear();
    Press();
    Step();
    Release();
    Step(3);
    EXPECT_EQ(WeaponCalls(), (std::vector<std::string>{"gun:HitStart", "gun:HitHold", "gun:HitEnd"}));

    // Held for a second: after the test at the press, one HitHold per physics step.
    WeaponCalls().clear();
    Held()->holdSteps.clear();
    Press();
    RunFor(1.0f);
    // A copy, because the weapon keeps its own list, which is compared with this one after the
    // release.
    const std::vector<int64_t> steps = Held()->holdSteps;
    ASSERT_GE(steps.size(), 45u);
    // The first gap is left out: entry 0 is the test made at the press, whose distance to the next
    // physics step is not fixed. From entry 1 on, steps such as 100, 101, 102 must follow without
    // a hole.
    for (size_t i = 2; i < steps.size(); ++i) EXPECT_EQ(steps[i] - steps[i - 1], 1) << "hold " << i;
    // The step count is one past the last step's index: if the last hold was in step 149, the
    // count is 150.
    EXPECT_EQ(steps.back() + 1, GetWorld().FixedStepCount()) << "the last physics step held too";
    Release();
    RunFor(0.5f);
    EXPECT_EQ(Held()->holdSteps.size(), steps.size()) << "nothing held after the release";
    EXPECT_EQ(Count("gun:HitEnd"), 1);
    EXPECT_EQ(WeaponCalls().back(), "gun:HitEnd");
}

TEST_F(WeaponControllerTest, AfterDeathAndResetThePressThatRaisesTheAimStartsAtOnce) {
    Load();
    Step();
    _health->Kill();
    EXPECT_FALSE(_controller->IsArmed());
    Press();
    Step();
    Release();
    RunFor(0.6f);
    EXPECT_FALSE(_log.Contains("HitStarted")) << "a dead player's press reaches no weapon";
    EXPECT_EQ(Held()->starts, 0);

    // The aim must be down before the next press, or a start at once would prove nothing about the
    // order of the handlers.
    _animation->AimSetEnable(false);
    _health->ResetHP();
    _health->ResetHP();  // a second reset arms nothing twice
    RunFor(0.5f);
    Press();
    Step();
    // On a fresh level the same press finds the aim down and waits for the rise. After the death
    // and reset, the order of the two handlers is reversed.
    EXPECT_EQ(Held()->starts, 1) << "the controller now runs after the animation has raised the aim";
    Release();
    RunFor(0.6f);
    EXPECT_EQ(Held()->starts, 1) << "no delayed start was begun";
    // Exactly one line for the one live press: a second reset that added the handler again would
    // write two.
    EXPECT_EQ(std::count_if(_log.Lines().begin(), _log.Lines().end(),
                            [](const LogLine& l) { return l.text == "HitStarted"; }),
              1);
}

TEST_F(WeaponControllerTest, AWeaponChangeClearsBeforeTheOldOneGoesAndSelectsAfterTheNewOnesSetup) {
    Load();
    Step();
    // These markers go into the list the weapons write to, so one comparison covers the order
    // between events and weapon calls.
    _controller->OnWeaponClear.Add([] { WeaponCalls().push_back("clear"); });
    _controller->OnWeaponSelected.Add([] { WeaponCalls().push_back("selected"); });
    std::vector<AbstractWeapon*> created;
    _controller->OnWeaponCreated.Add([&](AbstractWeapon* t) { created.push_back(t); });
    CountingWeapon* rifle = Template("Rifle");

    WeaponCalls().clear();
    _controller->CreateAndChangeWeapon(rifle);
    // Kept only to compare addresses; the weapon behind it is destroyed by the second change.
    CountingWeapon* first = Held();
    Step();
    // The same template again still makes a new instance.
    _controller->CreateAndChangeWeapon(rifle);
    Step();
    // Each change reads clear, Setup, selected, Destroy. The old weapon is still there while its
    // successor is set up, so the two instances cannot share an address.
    EXPECT_EQ(WeaponCalls(), (std::vector<std::string>{"clear", "rifle:Setup", "selected", "gun:Destroy", "clear",
                                                       "rifle:Setup", "selected", "rifle:Destroy"}));
    EXPECT_NE(Held(), first);
    EXPECT_EQ(created, (std::vector<AbstractWeapon*>{rifle, rifle})) << "the template, not the instance";
    EXPECT_EQ(_controller->SelectedWeaponName(), "rifle");
    Transform* t = Held()->GetTransform();
    EXPECT_EQ(t->Parent(), _controller->WeaponHolder());
    EXPECT_EQ(t->LocalPosition(), glm::vec3(0));
    EXPECT_TRUE(Held()->GetGameObject()->ActiveInHierarchy()) << "made from an inactive template";
}

TEST_F(WeaponControllerTest, APressWithNoWeaponWritesNothingAndStartsNothing) {
    Load();
    Step();
    _controller->ChangeWeapon(nullptr);
    Step();
    ASSERT_EQ(_controller->Weapon(), nullptr);
    Press();
    // Longer than the rise, so a delayed start would have shown up by now.
    RunFor(0.6f);
    EXPECT_FALSE(_log.Contains("HitStarted"));
    EXPECT_EQ(Count("gun:HitStart"), 0);
    EXPECT_EQ(Count("gun:HitHold"), 0);
}

TEST_F(WeaponControllerTest, AClickOfAFreeMouseIsNoShot) {
    Load();
    Step();
    // The mouse is the player's pointer: Escape freed it, or it is over the HUD.
    Input().Press("<Mouse>/leftButton");
    RunFor(0.6f);
    Input().Release("<Mouse>/leftButton");
    Step();
    EXPECT_FALSE(_log.Contains("HitStarted"));
    // The click is withheld from the aim as well as from the weapon.
    EXPECT_FALSE(_animation->IsAimOn());

    // Once the camera holds the mouse again (the window says so after the frame), a click shoots.
    GetWorld().Get<UISystem>()->mouseIsPointer = false;
    Input().Press("<Mouse>/leftButton");
    Step();
    Input().Release("<Mouse>/leftButton");
    // The aim is still down at this click, so the start comes only after the rise.
    RunFor(0.6f);
    EXPECT_TRUE(_log.Contains("HitStarted"));
    EXPECT_EQ(Held()->starts, 1);
}

TEST_F(WeaponControllerTest, TheWeaponKeyCyclesTheTemplatesSkippingAnEmptyEntry) {
    Load();
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "_weapons[1] is no weapon template"));
    Step();
    EXPECT_EQ(Held()->InventoryName(), "gun") << "nothing is changed before the first press";
    std::vector<std::string> held;
    for (const char* path : {"<Keyboard>/q", "<Gamepad>/buttonNorth", "<Keyboard>/q"}) {
        Press(path);
        Step();
        // Released and stepped, so that the next pass is a new press and not a held key.
        Release(path);
        Step();
        held.push_back(Held()->InventoryName());
    }
    // The third press returns to the rifle and not to the gun, so the weapon held at the start is
    // no stop in the cycle.
    EXPECT_EQ(held, (std::vector<std::string>{"rifle", "pistol", "rifle"}));
}
