// The puppet player's capsule locomotion, driven through the input devices as a player would.
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/CharacterThirdPerson.h"
#include "game/player/UserControlThirdPerson.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

class Locomotion : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        GameObject* ground = GetWorld().CreateObject("Ground");
        ground->GetTransform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
        _camera = GetWorld().CreateObject("Cam")->GetTransform();

        GameObject* p = GetWorld().CreateObject("Player");
        p->SetActive(false);
        _body = p->AddComponent<Rigidbody>();
        _body->SetMass(60);
        auto* capsule = p->AddComponent<CapsuleCollider>();
        capsule->SetHeight(1.8f);
        capsule->SetRadius(0.3f);
        capsule->SetCenter({0, 0.9f, 0});
        _control = p->AddComponent<UserControlThirdPerson>();
        _control->cam = _camera;
        _character = p->AddComponent<CharacterThirdPerson>();
        p->SetActive(true);
        Step(30);  // settle on the ground
    }

    void TearDown() override {
        Input().Release("<Keyboard>/space");
        Input().SetValue("<Gamepad>/leftStick", {0, 0});
        TestWorld::TearDown();
    }

    InputSystem& Input() { return *_world->Get<InputSystem>(); }
    // Root motion as the body animation would hand it over: `speed` forward each frame.
    void WalkFrames(int frames, float speed) {
        for (int i = 0; i < frames; ++i) {
            _character->Move(_character->GetTransform()->Forward() * speed * Dt, glm::quat(1, 0, 0, 0));
            Step();
        }
    }

    Transform* _camera = nullptr;
    Rigidbody* _body = nullptr;
    UserControlThirdPerson* _control = nullptr;
    CharacterThirdPerson* _character = nullptr;
};

}  // namespace

TEST_F(Locomotion, StandsOnTheGroundAndIsThePlayer) {
    EXPECT_EQ(UserControlThirdPerson::Player(GetWorld()), _control);
    EXPECT_TRUE(_character->OnGround());
    EXPECT_NEAR(_body->Position().y, 0.0f, 0.05f);
}

TEST_F(Locomotion, AJumpTapShorterThanAPhysicsStepStillJumps) {
    // Pressed and released within one frame, before any physics step ran.
    Input().Press("<Keyboard>/space");
    Input().Release("<Keyboard>/space");
    _world->Step(0.005f);  // less than the 20 ms physics step: no step this frame
    EXPECT_EQ(_control->Intent().jumpPresses, 1);
    EXPECT_FALSE(_control->Intent().jumpHeld);
    EXPECT_EQ(_character->State().jumps, 0) << "the press waits for the body's next step";
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        Step();
        peak = std::max(peak, _body->Position().y);
    }
    EXPECT_GT(peak, 1.0f);
    EXPECT_EQ(_character->State().jumps, 1);
    Step(60);
    EXPECT_EQ(_character->State().jumps, 1) << "a press is used once: no second jump on landing";
}

TEST_F(Locomotion, ASecondPressInTheAirDoubleJumpsOnce) {
    _character->doubleJumpEnabled = true;
    Input().Press("<Keyboard>/space");
    Input().Release("<Keyboard>/space");
    Step(60);  // near the top of the jump
    ASSERT_EQ(_character->State().jumps, 1);
    const float before = _body->Velocity().y;
    for (int i = 0; i < 2; ++i) {
        Input().Press("<Keyboard>/space");
        Input().Release("<Keyboard>/space");
        Step(3);
    }
    EXPECT_EQ(_character->State().doubleJumps, 1) << "one jump from the air per take-off";
    EXPECT_GT(_body->Velocity().y, before + 5.0f) << "the second jump lifts the body again";
    EXPECT_FALSE(_character->OnGround());
}

// Held down, the button keeps jumping each time the body lands; a press made in the air (no
// double jump here) is kept for the landing.
TEST_F(Locomotion, AHeldJumpRepeatsOnLandingAndAPressInTheAirWaitsForIt) {
    _character->jumpPower = 5.0f;  // about a second in the air
    auto land = [&] {
        for (int i = 0; i < 180 && !_character->OnGround(); ++i) Step();
        Step(5);
    };
    Input().Press("<Keyboard>/space");
    Step(150);
    EXPECT_GE(_character->State().jumps, 2);
    Input().Release("<Keyboard>/space");
    land();
    const int landed = _character->State().jumps;
    ASSERT_TRUE(_character->OnGround());

    Input().Press("<Keyboard>/space");
    Input().Release("<Keyboard>/space");
    Step(10);
    EXPECT_EQ(_character->State().jumps, landed + 1);
    Input().Press("<Keyboard>/space");  // in the air
    Input().Release("<Keyboard>/space");
    for (int i = 0; i < 120 && _character->State().jumps == landed + 1; ++i) Step();
    EXPECT_EQ(_character->State().jumps, landed + 2) << "jumped again on landing";
    EXPECT_EQ(_character->State().doubleJumps, 0);
}

TEST_F(Locomotion, HalfStickGivesHalfTheAirSpeedInAJump) {
    Input().SetValue("<Gamepad>/leftStick", {0, 0.5f});
    Step();
    Input().Press("<Keyboard>/space");
    Step(8);
    const glm::vec3 v = _body->Velocity();
    EXPECT_NEAR(glm::length(glm::vec2(v.x, v.z)), _character->airSpeed * 0.5f, 0.4f);
}

TEST_F(Locomotion, WithNoInputTheBodyBrakesToAStop) {
    WalkFrames(40, 3.0f);
    EXPECT_GT(glm::length(_body->Velocity()), 1.0f) << "root motion moves the body";
    Step(60);
    EXPECT_LT(glm::length(_body->Velocity()), 1e-3f) << "held still: zero velocity";
    EXPECT_FALSE(_body->UseGravity()) << "and world gravity off while held";
    const glm::vec3 rest = _body->Position();
    Step(30);
    EXPECT_NEAR(glm::distance(_body->Position(), rest), 0.0f, 1e-3f);
}

TEST_F(Locomotion, TurningFarBehindGoesTheCamerasWay) {
    // Camera looks 90 degrees to the right of the body; the stick asks for straight back.
    _camera->SetRotation(Math::Euler(0, 90, 0));
    _character->GetTransform()->SetRotation(glm::quat(1, 0, 0, 0));
    _body->SetRotation(glm::quat(1, 0, 0, 0));
    Input().SetValue("<Gamepad>/leftStick", {1, 0.0f});  // camera-right = world back (-Z), 180 degrees away
    Step(5);
    const float yaw = _character->GetTransform()->EulerAngles().y;
    EXPECT_GT(yaw, 1.0f) << "turns right, towards the camera's forward";
    EXPECT_LT(yaw, 120.0f);
}

TEST_F(Locomotion, MoveModeReportsStrafingWhenEitherFlagIsSet) {
    std::vector<bool> seen;
    _character->OnMoveModeChanged.Add([&](bool strafing) { seen.push_back(strafing); });
    _character->SetIsAiming(true);
    _character->SetIsFP(false);  // still aiming: strafing stays true
    _character->SetIsAiming(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(_character->IsStrafing());
}

// Root motion comes once a frame, physics steps at 50 Hz: a slow frame runs two or three steps,
// and every one of them must carry the frame's speed.
TEST_F(Locomotion, RootMotionMovesTheBodyAtTheSameSpeedAtAnyFrameRate) {
    for (const float fps : {60.0f, 30.0f, 20.0f, 12.0f}) {
        const glm::vec3 start = _body->Position();
        const float frame = 1.0f / fps;
        const int frames = static_cast<int>(2.0f * fps);
        for (int i = 0; i < frames; ++i) {
            _character->Move(_character->GetTransform()->Forward() * 3.0f * frame, glm::quat(1, 0, 0, 0));
            _world->Step(frame);
        }
        const glm::vec3 d = _body->Position() - start;
        EXPECT_NEAR(glm::length(glm::vec2(d.x, d.z)) / 2.0f, 3.0f, 0.3f) << "at " << fps << " frames per second";
    }
}
