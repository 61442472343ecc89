// The hover-board rig in play: the floating body's jumps, landings, coyote time, board speed,
// climbing and the close-range action, with its skin running the movement machine.
#include "engine/anim/ClipState.h"
#include "engine/anim/Humanoid.h"
#include "engine/core/SceneLoader.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/FloatVariable.h"
#include "game/player/Character.h"
#include "game/player/CharacterSkin.h"
#include "game/player/CharacterStates.h"
#include "game/player/DigSpot.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

constexpr float Step50 = 0.02f;  // one physics step per frame

// Each test calls Load() first, since the pointers below are null until then, and then drives the
// rig through the input system or by direct calls on the character.
class BoardRig : public Testing::TestWorld {
protected:
    // Objects in `extra` are added after the standard ones. The function returns void because the
    // ASSERT macros need that. It can be called again within a test to start over, and it then
    // looks up every pointer anew.
    void Load(const Json& extra = Json::array()) {
        // The ground box is 1 high and centred at -0.5, which puts its top at y = 0. The rig
        // starts at 1.05, just above its hover height of about 1, so it has little settling to do.
        Json objects = Json::array({
            {{"name", "Ground"},
             {"layer", "Ground"},
             {"position", {0, -0.5, 0}},
             {"components", Json::array({{{"type", "BoxCollider"}, {"_size", {200, 1, 200}}}})}},
            {{"name", "Main Camera"},
             {"tag", "MainCamera"},
             {"position", {0, 3, -10}},
             {"components", Json::array({{{"type", "Camera"}}})}},
            {{"template", "templates/board/rig.json"}, {"name", "BoardRig"}, {"position", {0, 1.05, 0}}},
        });
        for (const Json& o : extra) objects.push_back(o);
        const LoadResult r = SceneLoader::LoadLevelJson(GetWorld(), {{"objects", objects}}, "board-test.json");
        ASSERT_TRUE(r.ok) << r.error;
        _character = Character::Instance(GetWorld());
        ASSERT_NE(_character, nullptr);
        _body = _character->Body();
        ASSERT_NE(_body, nullptr);
        _skin = _character->GetGameObject()->GetComponentInChildren<CharacterSkin>();
        ASSERT_NE(_skin, nullptr);
        // Its own multiplier: the content's one is shared by the whole process.
        _modifier = std::make_shared<FloatVariable>();
        _modifier->SetValue(1.0f);
        _character->SetSpeedModifier(_modifier);
        Frames(50);  // settles on its spring
    }

    void TearDown() override {
        // The stick is released before the base class tears down the world, because Input() goes
        // through _world.
        if (_world) Input().SetValue("<Gamepad>/leftStick", {0, 0});
        TestWorld::TearDown();
    }

    InputSystem& Input() { return *_world->Get<InputSystem>(); }
    // With one physics step per frame, tests can count in steps: Frames(50) is 50 steps, or one
    // second.
    void Frames(int n) { Step(n, Step50); }
    StateMachine<Character>& Machine() { return _character->GetStateMachine(); }
    // The vertical part is left out, so bobbing on the spring does not count as speed.
    float HorizontalSpeed() const {
        const glm::vec3 v = _body->Velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
    // Runs forward for `seconds` and gives the horizontal speed reached.
    float SpeedAfter(float seconds) {
        Input().SetValue("<Gamepad>/leftStick", {0, 1});
        // 3 s / 0.02 s gives 150 frames.
        Frames(static_cast<int>(seconds / Step50));
        const float speed = HorizontalSpeed();
        // No frame runs after the release, so the body still has its speed on return. A caller
        // that wants the next run to begin slowly must run frames in between.
        Input().SetValue("<Gamepad>/leftStick", {0, 0});
        return speed;
    }

    Character* _character = nullptr;
    Rigidbody* _body = nullptr;
    CharacterSkin* _skin = nullptr;
    // Shared with the character, so a test can change the speed in the middle of a run through
    // this pointer.
    std::shared_ptr<FloatVariable> _modifier;
};

TEST_F(BoardRig, FloatsOnItsSpringIdleAndGrounded) {
    Load();
    EXPECT_TRUE(Machine().IsIn<IdleState>());
    EXPECT_TRUE(_character->IsGrounded());
    EXPECT_NEAR(_body->Position().y, 1.0f, 0.08f) << "the spring holds the body at its hover height";
    EXPECT_TRUE(_skin->Subscribed());
}

TEST_F(BoardRig, WalkingOffTheGroundStaysGroundedForTheCoyoteTimeAndCanStillJump) {
    Load();
    // The ground is switched off under the body instead of moving the body, so the ray misses
    // while the height is still that of hovering.
    GetWorld().Find("Ground")->GetComponent<BoxCollider>()->SetEnabled(false);
    int steps = 0;
    // The limit of 100 ends the loop if the body never leaves the ground, and the upper bound
    // below then fails.
    while (_character->IsGrounded() && steps < 100) {
        Frames(1);
        ++steps;
    }
    // 0.3 s of 0.02 s steps: the ray misses from the first step on, the timer runs out on the 16th.
    EXPECT_GE(steps, 15);
    EXPECT_LE(steps, 17);

    // The first run has used up its coyote time, so the jump is tried on a fresh rig with its
    // ground switched on again.
    Load();
    GetWorld().Find("Ground")->GetComponent<BoxCollider>()->SetEnabled(false);
    // 5 steps are 0.1 s, well inside the 0.3 s.
    Frames(5);
    ASSERT_TRUE(_character->IsGrounded()) << "still within the coyote time";
    _character->Jump();
    EXPECT_TRUE(Machine().IsIn<JumpState>());
}

TEST_F(BoardRig, AJumpFromACompressedSpringIsNotCaughtByTheGroundFor20Steps) {
    Load();
    // Pressed down into the spring: the ground ray certainly hits.
    _body->SetPosition(_body->Position() - glm::vec3(0, 0.3f, 0));
    _character->Jump();
    ASSERT_TRUE(Machine().IsIn<JumpState>());
    // Without the delay, the ray would find the ground right after take-off and the jump would
    // count as landed.
    for (int i = 0; i < JumpState::GroundedDelaySteps; ++i) {
        Frames(1);
        EXPECT_FALSE(_character->IsGrounded()) << "step " << i + 1;
        EXPECT_TRUE(Machine().IsIn<JumpState>());
    }
    // The delay counts down with the steps and has just reached 0, so the ground can catch the
    // body again from here on.
    EXPECT_EQ(_character->SJump()->GroundedDelay(), 0);
}

TEST_F(BoardRig, ALandingHoldsTheJumpFiveGroundedStepsThenRunsThenIdles) {
    Load();
    _character->Jump();
    int airborne = 0;
    // This relies on Jump() clearing the grounded state at once; otherwise the loop would end
    // before take-off. 400 steps allow 8 s of flight.
    while (!_character->IsGrounded() && airborne < 400) {
        Frames(1);
        ++airborne;
    }
    ASSERT_TRUE(_character->IsGrounded()) << "never landed";
    // The step that grounded it was the first of the five.
    for (int i = 1; i < JumpState::ExitDelaySteps; ++i) {
        EXPECT_TRUE(Machine().IsIn<JumpState>()) << "grounded step " << i;
        Frames(1);
    }
    EXPECT_FALSE(Machine().IsIn<JumpState>());
    // Both states are accepted here, because running may already have given way to idle.
    EXPECT_TRUE(Machine().IsIn<RunState>() || Machine().IsIn<IdleState>());
    Frames(1);
    EXPECT_TRUE(Machine().IsIn<IdleState>()) << "no input: running gives way to idle at the next frame";
}

TEST_F(BoardRig, AForcedJumpAddsItsForceAndTheJumpPower) {
    Load();
    // The spring may leave a little vertical speed, so the jump is measured against it.
    const float before = _body->Velocity().y;
    _character->JumpForced(3.0f);
    EXPECT_TRUE(Machine().IsIn<JumpState>());
    // No frame has run since the call, so the force and the jump power must change the velocity at
    // once.
    EXPECT_NEAR(_body->Velocity().y, before + 3.0f + _character->JumpPower(), 1e-4f);
    EXPECT_FLOAT_EQ(_character->JumpTrampolineForce(), 3.0f);
}

TEST_F(BoardRig, JumpInTheAirDoesNothingUnlessClimbing) {
    Load();
    _body->SetPosition({0, 20, 0});
    // 20 frames are 0.4 s, longer than the 0.3 s of coyote time, so the jump below can't count as
    // one from the ground.
    Frames(20);
    ASSERT_FALSE(_character->IsGrounded());
    const glm::vec3 before = _body->Velocity();
    _character->Jump();
    EXPECT_TRUE(Machine().IsIn<IdleState>());
    EXPECT_NEAR(_body->Velocity().y, before.y, 1e-4f);

    // The climb state is set by hand, with no wall near, to show that the state alone allows the
    // jump.
    Machine().SetState<ClimbState>();
    _character->Jump();
    EXPECT_TRUE(Machine().IsIn<JumpState>()) << "a jump off the wall";
    const glm::vec3 facing = _character->GetTransform()->Forward();
    // No frame has run since `before` was read, so gravity has no part in the difference. A
    // negative dot product points against the facing direction, here with more than half the jump
    // power.
    EXPECT_LT(glm::dot(_body->Velocity() - before, facing), -0.5f * _character->JumpPower()) << "away from the wall";
}

TEST_F(BoardRig, TheBoardsSpeedScalesWithTheSpeedModifierAndTheFeetsDoesNot) {
    Load();
    const float foot = SpeedAfter(3.0f);
    // 1.2 s without input lets the body slow down, so both runs on foot begin alike.
    Frames(60);
    _modifier->SetValue(0.5f);
    const float footHalf = SpeedAfter(3.0f);
    EXPECT_NEAR(footHalf, foot, 0.05f * foot) << "on foot the modifier changes nothing";

    _character->ToggleHoverBoard();
    ASSERT_TRUE(Machine().IsIn<HoverBoardState>());
    ASSERT_TRUE(_character->IsHoverBoardActive());
    _modifier->SetValue(1.0f);
    const float board = SpeedAfter(4.0f);
    // The board gets 3 s to slow down, against 1.2 s on foot.
    Frames(150);
    _modifier->SetValue(0.5f);
    const float boardHalf = SpeedAfter(4.0f);
    EXPECT_GT(board, foot * 1.5f) << "the board is faster than the feet";
    // The ratio is compared, so the check holds whatever the board's top speed is.
    EXPECT_NEAR(boardHalf / board, 0.5f, 0.08f);

    _character->ToggleHoverBoard();
    // Leaving the board goes to running even without input; idle follows from there.
    EXPECT_TRUE(Machine().IsIn<RunState>());
    EXPECT_FALSE(_character->IsHoverBoardActive());
}

TEST_F(BoardRig, ASwingAtNothingStillEntersTheActionAndPlaysTheSwingThenEnds) {
    Load();
    int idleHits = 0, digs = 0;
    _character->OnHitIdle.Add([&] { ++idleHits; });
    _character->OnDig.Add([&] { ++digs; });
    _character->Hit();
    EXPECT_TRUE(Machine().IsIn<ActionState>());
    // The flag tells a swing at nothing from one that hits: it stays false here and is true in the
    // dig test below.
    EXPECT_FALSE(_character->SAction()->isStoppingAction);
    EXPECT_EQ(idleHits, 1);
    EXPECT_EQ(digs, 0);
    ASSERT_NE(_skin->LastLayer1Clip(), nullptr);
    EXPECT_NE(_skin->LastLayer1Clip()->Name().find("hit"), std::string::npos);
    // The swing's end brings it back on its feet, not frozen in the action.
    Frames(150);
    // The 150 frames are 3 s, which must be longer than the swing's clip.
    EXPECT_TRUE(Machine().IsIn<IdleState>());
}

TEST_F(BoardRig, ADigInRangeHitsTheSpotAndStopsTheBody) {
    Load(Json::array({{{"name", "Mound"},
                       {"layer", "Prop"},
                       {"position", {0, 0.2, 0.9}},
                       {"components", Json::array({{{"type", "SphereCollider"}, {"_radius", 0.5}},
                                                   {{"type", "DigSpot"}, {"_hits", 2}}})}}}));
    // The mound's near side is at 0.9 - 0.5 = 0.4 in front of the rig, close enough for the
    // action. It takes two blows, so the first one leaves it standing.
    DigSpot* spot = GetWorld().Find("Mound")->GetComponent<DigSpot>();
    int digs = 0;
    _character->OnDig.Add([&] { ++digs; });
    _character->Hit();
    // The hit is dealt inside Hit() itself, without waiting for a frame or a point in the clip.
    EXPECT_EQ(digs, 1);
    EXPECT_EQ(spot->HitsLeft(), 1);
    EXPECT_TRUE(Machine().IsIn<ActionState>());
    EXPECT_TRUE(_character->SAction()->isStoppingAction);
    Frames(150);
    ASSERT_TRUE(Machine().IsIn<IdleState>());
    // This blow takes the last hit, so `spot` must not be used after it.
    _character->Hit();
    Frames(1);
    EXPECT_EQ(GetWorld().Find("Mound"), nullptr) << "the last blow digs it out";
}

TEST_F(BoardRig, AStandingJumpPlaysTheStandingClip) {
    Load();
    // The clip depends on the speed, so the test first makes sure the body counts as standing.
    ASSERT_LT(_character->GetScaledSpeed(), 0.3f);
    _character->Jump();
    ASSERT_NE(_skin->LastLayer1Clip(), nullptr);
    EXPECT_NE(_skin->LastLayer1Clip()->Name().find("jump_up"), std::string::npos);
}

TEST_F(BoardRig, ASkinWithoutACharacterPlaysAndHearsNothing) {
    Load(Json::array({{{"template", "templates/board/skin_miner.json"}, {"name", "Loose"}, {"position", {5, 0, 5}}}}));
    auto* loose = GetWorld().Find("Loose")->GetComponent<CharacterSkin>();
    Frames(5);
    EXPECT_EQ(loose->GetCharacter(), nullptr);
    EXPECT_FALSE(loose->Subscribed());
    EXPECT_EQ(loose->Player()->Layer(0).CurrentState(), nullptr);
    // Handing over a character is enough: the skin subscribes and starts its first state in this
    // call, before another frame runs.
    loose->SetupCharacter(*_character);
    EXPECT_TRUE(loose->Subscribed());
    EXPECT_NE(loose->Player()->Layer(0).CurrentState(), nullptr);
}

TEST_F(BoardRig, StandingFeetAreSetOnTheGroundByIK) {
    Load();
    AnimationPlayer* player = _skin->Player();
    ASSERT_NE(player, nullptr);
    // Read in the pass, after the skin set the goals (the solve spends them).
    float left = 0, right = 0, leftY = -1;
    // The starting values, 0 for the weights and -1 for the height, fail the checks below, so a
    // callback that never runs can't pass. Each pass overwrites them, and the last frame's values
    // are the ones checked.
    player->OnIKPass.Add([&](int) {
        left = player->GetIKPositionWeight(IKGoal::LeftFoot);
        right = player->GetIKPositionWeight(IKGoal::RightFoot);
        leftY = player->GetIKPosition(IKGoal::LeftFoot).y;
    });
    Frames(10);
    // The idle clip asks for both feet; each is put on the ground it stands on.
    EXPECT_GT(left, 0.0f);
    EXPECT_GT(right, 0.0f);
    // The ground's top is y = 0, so the sum is the goal's height above it.
    EXPECT_NEAR(leftY, 0.1f + player->GetHumanoid()->FootBottomHeight(), 0.02f);
}

TEST_F(BoardRig, AClimbWallHoldsTheBodyOnItAndUpInputClimbs) {
    Load(Json::array(
        {{{"name", "Wall"},
          {"layer", "Trigger"},
          {"position", {0, 2, 1.0}},
          {"components", Json::array({{{"type", "BoxCollider"}, {"_isTrigger", true}, {"_size", {4, 4, 1.4}}},
                                      {{"type", "ClimbTrigger"}}})}}}));
    // The trigger's near face is at 1.0 - 1.4 / 2 = 0.3, just ahead of the rig. The same forward
    // input first walks into it and then climbs.
    Input().SetValue("<Gamepad>/leftStick", {0, 1});
    bool climbed = false;
    for (int i = 0; i < 100 && !climbed; ++i) {
        Frames(1);
        climbed = Machine().IsIn<ClimbState>();
    }
    ASSERT_TRUE(climbed) << "walking into the wall climbs it";
    // With gravity on, the body would be pulled down the wall.
    EXPECT_FALSE(_body->UseGravity());
    const float start = _body->Position().y;
    Frames(25);
    // 25 frames are 0.5 s, so this asks for a climb of more than 1 unit a second.
    EXPECT_GT(_body->Position().y, start + 0.5f) << "up input climbs";
    EXPECT_GT(_character->SClimb()->ClimbSpeedHolder(), 0.5f);
    Input().SetValue("<Gamepad>/leftStick", {0, 0});
}

}  // namespace
