// The player's active ragdoll in play: knocked over it falls limp, the body gives up control,
// the fall ends once it lies still, and it gets up where it lies.
#include "engine/anim/Humanoid.h"
#include "engine/ik/BodyIK.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/puppet/Puppet.h"
#include "engine/puppet/PuppetBalance.h"
#include "game/player/CharacterCenter.h"
#include "game/player/CharacterPuppet.h"
#include "game/player/CustomBehaviourFall.h"
#include "game/player/CustomCharacterAnimationStates.h"
#include "game/player/Fall.h"
#include "game/player/StepAudioPlayer.h"
#include "player/PlayerLevel.h"

using namespace Engine;

namespace {

// Adds the ragdoll's engine and its two behaviours to the player level. The pointers below are
// filled in by Start; a test that calls Load directly leaves them null and must go through
// _puppet, since Hips and KnockOver would then dereference null.
class PuppetPlayer : public Testing::PlayerLevel {
protected:
    void Start(float height = 0.0f, float settle = 0.5f) {
        Load(height);
        // An ASSERT inside Load only leaves Load, so this check is what stops Start from using a
        // _player or _puppet that was never found.
        ASSERT_FALSE(HasFatalFailure());
        _character = _player->GetComponent<CharacterPuppet>();
        _engine = _puppet->GetEngine();
        ASSERT_NE(_engine, nullptr);
        _balance = _engine->GetBehaviour<PuppetBalance>();
        _fall = _engine->GetBehaviour<CustomBehaviourFall>();
        ASSERT_NE(_balance, nullptr);
        ASSERT_NE(_fall, nullptr);
        // Lets the player come to rest on its feet before the test acts. A test that wants it
        // still in the air passes a short settle time instead.
        RunFor(settle);
    }

    void TearDown() override {
        // A test can stop halfway with the stick held, as the crate test does when its ASSERT
        // fails, so the controls are let go here. It comes before the base teardown because
        // Input() reads _world.
        if (_world) {
            Input().Release("<Keyboard>/space");
            Input().SetValue("<Gamepad>/leftStick", {0, 0});
        }
        PlayerLevel::TearDown();
    }

    InputSystem& Input() { return *_world->Get<InputSystem>(); }
    // Relies on the hips being the first muscle, and on Start having set _engine.
    Rigidbody* Hips() const { return _engine->Muscles()[0].body.Get(); }
    // Height is dropped because the hips and the capsule's origin sit at different heights: (1, 2,
    // 0) and (1, 0, 3) are 3 m apart.
    float HorizontalDistance(const glm::vec3& a, const glm::vec3& b) const {
        return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
    }

    // Knocks the standing body over sideways.
    void KnockOver() {
        _balance->LoseBalance();
        // The whole velocity is replaced, the vertical part too, so a body already falling starts
        // its fall again from zero speed.
        for (const Muscle& m : _engine->Muscles())
            if (Rigidbody* rb = m.body.Get()) rb->SetVelocity({2.5f, 0, 0});
    }

    CharacterPuppet* _character = nullptr;
    Puppet* _engine = nullptr;
    PuppetBalance* _balance = nullptr;
    CustomBehaviourFall* _fall = nullptr;
};

}  // namespace

TEST_F(PuppetPlayer, TheTemplateBuildsTheRagdollAndWiresItsBehaviours) {
    Start();
    EXPECT_TRUE(_engine->IsInitiated());
    EXPECT_EQ(_engine->MuscleCount(), 14);
    EXPECT_EQ(Hips()->GetGameObject()->Layer(), Layers::NameToLayer("PlayerRagdoll"));
    EXPECT_EQ(_engine->ActiveBehaviour(), _balance) << "the balance behaviour runs first";
    EXPECT_NE(_anim->BodyStateMachine().Get<Fall>(), nullptr) << "the fall state joined the body machine";
    EXPECT_TRUE(_log.Contains("AddFall"));
    EXPECT_TRUE(_puppet->IsNormal());
    EXPECT_TRUE(_character->InControl());

    // Counting begins after Start has settled the player, so only the ten frames below are in the
    // total.
    int writes = 0;
    _puppet->OnPostWrite.Add([&] { ++writes; });
    Step(10);
    EXPECT_EQ(writes, 10) << "one write-back per frame";
    EXPECT_LT(HorizontalDistance(Hips()->Position(), _body->Position()), 0.3f) << "the ragdoll stands in the capsule";
}

// Bots aim at the marker: it must be on the chest whether the body stands or lies.
TEST_F(PuppetPlayer, TheMarkerBotsAimAtRidesTheChestStandingAndLying) {
    Start();
    CharacterCenter* center = CharacterCenter::Find(*_world);
    ASSERT_NE(center, nullptr);
    const Transform* chest = _world->Find("Player/Character/Model")->GetComponent<Humanoid>()->Bone(HumanBone::Chest);
    // The standing distance is the baseline, so the test needs no fixed offset. A marker left
    // upright in the capsule would end up farther away once the chest drops.
    const float standing = glm::distance(center->GetTransform()->Position(), chest->Position());
    EXPECT_GT(center->GetTransform()->Position().y, 1.0f) << "chest height";
    KnockOver();
    RunFor(2.0f);
    // Proves the body is down; otherwise the comparison below would set one standing pose against
    // another.
    EXPECT_LT(Hips()->Position().y, 0.5f) << "lying";
    EXPECT_NEAR(glm::distance(center->GetTransform()->Position(), chest->Position()), standing, 0.01f);
}

TEST_F(PuppetPlayer, KnockedOverItFallsLimpIgnoresInputAndGetsUpWhereItLies) {
    Start();
    KnockOver();
    Step();
    EXPECT_TRUE(_anim->BodyStateMachine().IsIn<Fall>());
    EXPECT_FALSE(_character->InControl());
    EXPECT_EQ(_puppet->GetBalanceState(), BalanceState::Unpinned);

    // Stick forward and jump while down: the body neither walks nor jumps.
    Input().SetValue("<Gamepad>/leftStick", {0, 1});
    Input().Press("<Keyboard>/space");
    // The peak is tracked frame by frame, as a jump could be over again by the end of the loop.
    float highest = _body->Position().y;
    for (int i = 0; i < 60; ++i) {
        Step();
        highest = std::max(highest, _body->Position().y);
    }
    Input().Release("<Keyboard>/space");
    Input().SetValue("<Gamepad>/leftStick", {0, 0});
    EXPECT_LT(highest, 0.2f) << "no jump while knocked down";
    // The stick was let go just above but no frame has run since, so this still reads the move of
    // the last frame with the stick forward. A Step before this line would spoil the check.
    EXPECT_GT(glm::length(_player->GetComponent<UserControlThirdPerson>()->Intent().move), 0.5f)
        << "the intent stays the player's: the body ignores it, it does not clear it";
    EXPECT_LT(HorizontalDistance(Hips()->Position(), _body->Position()), 0.5f)
        << "the capsule stays with the fallen body";

    bool gotUp = false, backInControl = false;
    glm::vec3 getUpSpot(0);
    for (int i = 0; i < 60 * 12 && !backInControl; ++i) {
        Step();
        // Only the first frame of GetUp is kept: the hips' place at that moment is where the body
        // lay, and the standing capsule is measured against it below.
        if (!gotUp && _anim->BodyStateMachine().IsIn<GetUp>()) {
            gotUp = true;
            getUpSpot = Hips()->Position();
        }
        backInControl = _character->InControl() && _anim->BodyStateMachine().IsIn<OnGroundDirectional>();
    }
    ASSERT_TRUE(gotUp);
    EXPECT_TRUE(_log.Contains("Set GetUp with arg")) << "the balance's get-up event reached the animation";
    EXPECT_TRUE(backInControl);
    EXPECT_LT(HorizontalDistance(_body->Position(), getUpSpot), 0.6f) << "it stands up where it lay";
    // Load put the player at the origin, and KnockOver sends it sliding along x. Without this
    // bound, a body that never left the origin would pass the check above.
    EXPECT_GT(HorizontalDistance(_body->Position(), glm::vec3(0)), 0.3f) << "not back where the fall began";
    EXPECT_EQ(_deaths, 0);
}

// A 30 kg crate: thrown at the chest it knocks the player over; run into at rest it is pushed.
TEST_F(PuppetPlayer, ALandingSinksTheHipsAndEasesBackOut) {
    // A jump from standing is followed through its landing: the IK weight is zero at first, must
    // stay zero in the air, rise on touchdown and be back at zero when the 180 frames are over.
    Start();
    auto* ik = _anim->GetComponent<BodyIK>();
    ASSERT_NE(ik, nullptr);
    EXPECT_EQ(ik->BodyPositionWeight(), 0.0f) << "standing";
    Input().Press("<Keyboard>/space");
    Step();
    Input().Release("<Keyboard>/space");
    float deepest = 0.0f;
    // The frame at which the weight first leaves zero. It stays -1 if that never happens, which
    // fails the check against 20 as well.
    int landedAt = -1;
    for (int i = 0; i < 180; ++i) {
        Step();
        if (landedAt < 0 && ik->BodyPositionWeight() > 0.0f) landedAt = i;
        deepest = std::max(deepest, ik->BodyPositionWeight());
    }
    EXPECT_GT(landedAt, 20) << "only once back on the ground";
    EXPECT_GT(deepest, 0.8f);
    EXPECT_EQ(ik->BodyPositionWeight(), 0.0f) << "eased out within 0.6 s";
    EXPECT_TRUE(_character->InControl());
}

static GameObject* Crate(World& world, const glm::vec3& at, const glm::vec3& velocity) {
    GameObject* crate = world.CreateObject("Crate");
    crate->SetLayer(Layers::NameToLayer("Prop"));
    crate->GetTransform()->SetPosition(at);
    crate->AddComponent<BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
    auto* rb = crate->AddComponent<Rigidbody>();
    rb->SetMass(30);
    rb->SetVelocity(velocity);
    return crate;
}

TEST_F(PuppetPlayer, ACrateThrownAtTheChestKnocksThePlayerOver) {
    Start();
    // At 9 m/s the crate's centre covers the 3 m in about 0.33 s. The 1 m/s upwards makes up for
    // part of the drop: with gravity at 9.8 it arrives near 1.3 + 0.33 - 0.54 = 1.09 m.
    Crate(GetWorld(), {0, 1.3f, 3.0f}, {0, 1.0f, -9.0f});
    bool knocked = false;
    // Stops at the first frame of the fall, so control is checked below at that very moment.
    for (int i = 0; i < 60 && !knocked; ++i) {
        Step();
        knocked = _anim->BodyStateMachine().IsIn<Fall>();
    }
    EXPECT_TRUE(knocked);
    EXPECT_FALSE(_character->InControl());
}

TEST_F(PuppetPlayer, RunningIntoACrateAtRestPushesItWithoutFalling) {
    Start();
    GameObject* crate = Crate(GetWorld(), {0, 0.3f, 2.0f}, {0, 0, 0});
    Input().SetValue("<Gamepad>/leftStick", {0, 1});
    for (int i = 0; i < 120; ++i) {
        Step();
        // Checked in each frame, because a fall the player had already got up from would not show
        // at the end.
        ASSERT_TRUE(_character->InControl()) << "knocked over at frame " << i;
    }
    EXPECT_GT(crate->GetTransform()->Position().z, 2.5f) << "pushed ahead";
}

TEST_F(PuppetPlayer, TheFallEndsOnlyAfterItsMinimumTimeOnceTheHipsAreStillAndOncePerActivation) {
    Start();
    int ends = 0;
    float firstEnd = -1.0f;
    KnockOver();
    float elapsed = 0.0f;
    // Keep the hips sliding for 2.5 s: past the minimum time, but moving.
    for (; elapsed < 2.5f; elapsed += Dt) {
        // Set again before each step, or friction would slow the hips and let the fall end. The
        // vertical speed is kept so that gravity still brings the body down.
        Hips()->SetVelocity({0.0f, Hips()->Velocity().y, 1.0f});
        Step();
        EXPECT_FALSE(_fall->EndTriggered()) << "ended at " << elapsed << " s while the hips moved";
        // Leaves after the first failure instead of reporting the same one for each remaining
        // frame.
        if (_fall->EndTriggered()) break;
    }
    bool wasEnded = false;
    for (; elapsed < 8.0f; elapsed += Dt) {
        Step();
        // Counts changes from false to true, not frames: false, true, true is one end, and a
        // second needs the flag to drop first.
        if (_fall->EndTriggered() && !wasEnded) {
            ++ends;
            if (firstEnd < 0) firstEnd = elapsed;
        }
        wasEnded = _fall->EndTriggered();
    }
    EXPECT_EQ(ends, 1);
    EXPECT_GT(firstEnd, 2.5f);
    EXPECT_EQ(_engine->ActiveBehaviour(), _balance) << "onEnd hands the body back to its balance";

    // A new fall ends again, and never before its 1.5 s.
    while (!_character->InControl() && elapsed < 20.0f) {
        // Waits for control, so that the second knock meets a standing body; the limit of 20 s on
        // the total time keeps a player who never gets up from hanging the test.
        Step();
        elapsed += Dt;
    }
    KnockOver();
    Step();
    // The flag was left true by the first fall. If activation did not clear it, the wait below
    // would stop at once.
    EXPECT_FALSE(_fall->EndTriggered()) << "activation starts the fall afresh";
    float t = 0.0f;
    while (!_fall->EndTriggered() && t < 8.0f) {
        Step();
        t += Dt;
    }
    EXPECT_TRUE(_fall->EndTriggered());
    // One Step ran before t began at zero, so t is one frame behind the fall: an end right at 1.5
    // s is seen at 1.5 - Dt.
    EXPECT_GE(t, _fall->minTime - Dt);
}

TEST_F(PuppetPlayer, BadFallSettingsAreReportedAndTheFallStillEnds) {
    // Start takes no overrides, so Load is called directly. Load merges them by top-level key, so
    // "Behaviours" is added beside "Character" and the spawn point stays in place.
    Load(0.0f, {{"Behaviours", {{"CustomBehaviourFall", {{"minTime", -1}, {"maxEndVelocity", -0.5}}}}}});
    ASSERT_FALSE(HasFatalFailure());
    RunFor(0.5f);
    auto* f = _puppet->GetEngine()->GetBehaviour<CustomBehaviourFall>();
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "Behaviours': minTime must be a number from 0"));
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "maxEndVelocity must be a number from 0"));
    // The rejected -1 gives way to 1.5. A negative maxEndVelocity has to be refused too, since a
    // speed is never below zero and the hips could not get under it.
    EXPECT_FLOAT_EQ(f->minTime, 1.5f);
    _puppet->Balance()->LoseBalance();
    for (int i = 0; i < 60 * 8 && !f->EndTriggered(); ++i) Step();
    EXPECT_TRUE(f->EndTriggered()) << "a fall that can never end would leave the player lying for good";
}

TEST_F(PuppetPlayer, TheFallShowsTheFallingPoseHighUpAndWrithesNearTheGround) {
    // With only 0.1 s to settle, the player has dropped about 5 cm and is still nearly 12 m up
    // when it is knocked over.
    Start(12.0f, 0.1f);
    KnockOver();
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_GT(Hips()->Position().y, 5.0f);
    EXPECT_GT(_fall->FallBlend(), 0.9f) << "high above the ground";
    for (int i = 0; i < 60 * 4; ++i) Step();
    EXPECT_LT(Hips()->Position().y, 1.0f);
    EXPECT_LT(_fall->FallBlend(), 0.1f) << "lying on the ground";
}

TEST_F(PuppetPlayer, WalkingPlaysFootstepsAndStandingStillDoesNot) {
    Start();
    // The clip events play the feedback, which hands each step to the step player; a step it
    // played starts its cooldown.
    auto* steps = _world->Find("Player/Character/Model/Footsteps")->GetComponent<StepAudioPlayer>();
    ASSERT_NE(steps, nullptr);
    auto countSteps = [&](float seconds) {
        int n = 0;
        // Starts from the current state, so a cooldown already running is not taken for a new
        // step. After that each change from idle to cooling counts as one: false, true, true,
        // false, true gives 2.
        bool was = steps->IsCooling();
        for (float t = 0; t < seconds; t += Dt) {
            Step();
            if (steps->IsCooling() && !was) ++n;
            was = steps->IsCooling();
        }
        return n;
    };
    EXPECT_EQ(countSteps(1.5f), 0) << "standing";
    Input().SetValue("<Gamepad>/leftStick", {0, 1});
    // Over 3 s the bounds allow from 1.3 to 4 steps a second.
    const int walking = countSteps(3.0f);
    EXPECT_GE(walking, 4);
    EXPECT_LE(walking, 12) << "one sound per step, not one per clip of the blend";
    EXPECT_TRUE(_character->InControl()) << "walking does not knock the body over";
}

// In the game's own level: the spawn pads and the spawn points' headings matter.
TEST(PuppetPlayerInTheLevel, BackFromTheDeadItGetsUpAtASpawnPointWithoutBeingKnockedOver) {
    // Declared before the world, so it catches the messages of the loading and is destroyed after
    // the world.
    LogCapture log;
    World world;
    const LoadResult loaded = SceneLoader::LoadLevel(world, "levels/sandbox.json");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    GameObject* player = world.Find("Player/Character");
    ASSERT_NE(player, nullptr);
    auto* health = player->GetComponent<Health>();
    auto* character = player->GetComponent<CharacterPuppet>();
    auto& input = *world.Get<InputSystem>();
    // Walks for 2 s, so that death comes in motion and away from the starting place. The stick is
    // let go after the kill so that the player comes back standing still.
    input.SetValue("<Gamepad>/leftStick", {0, 1});
    world.RunFor(2.0f, 1.0f / 60);
    health->Kill();
    input.SetValue("<Gamepad>/leftStick", {0, 0});
    world.RunFor(9.0f, 1.0f / 60);
    EXPECT_TRUE(log.Contains("Player death"));
    // The log covers the whole run, so it also shows a fall the player has recovered from, which
    // InControl alone would miss.
    EXPECT_FALSE(log.Contains("SetFall")) << "knocked over as it came back";
    EXPECT_TRUE(character->InControl());
}

TEST(PuppetPlayerInTheLevel, StandingOnTheMovingPlatformItRidesAcrossWithoutFalling) {
    LogCapture log;
    World world;
    const LoadResult loaded = SceneLoader::LoadLevel(world, "levels/sandbox.json");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    GameObject* player = world.Find("Player/Character");
    Transform* platform = world.Find("MovingPlatform")->GetTransform();
    ASSERT_TRUE(player && platform);
    auto* body = player->GetComponent<Rigidbody>();
    auto* puppet = player->GetComponentInChildren<RagdollPuppet>();
    // Moved as a respawn moves it: the ragdoll off while the model catches up.
    puppet->SetPuppetEnabled(false);
    body->SetPosition(platform->Position() + glm::vec3(0, 0.3f, 0));
    // Half a second for the capsule to drop the 0.3 m onto the platform and for the model to
    // follow, before the ragdoll is switched on again.
    world.StepFrames(30, 1.0f / 60);
    puppet->SetPuppetEnabled(true);
    // Taken after the settling frames, as the platform may have moved during them.
    const float startX = platform->Position().x;
    float furthest = 0.0f;
    for (int i = 0; i < 60 * 8; ++i) {
        world.Step(1.0f / 60);
        // The farthest point is kept, not the last, so a platform that turns back within the 8 s
        // does not spoil the result.
        furthest = std::max(furthest, body->Position().x - startX);
        ASSERT_LT(std::abs(body->Position().x - platform->Position().x), 1.0f) << "left behind at frame " << i;
    }
    EXPECT_GT(furthest, 5.0f) << "carried most of the way";
    EXPECT_FALSE(log.Contains("SetFall"));
    EXPECT_TRUE(player->GetComponent<CharacterPuppet>()->InControl());
}
