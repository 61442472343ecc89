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
        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
        camera = GameObject::Create("Cam")->transform();

        GameObject* p = GameObject::Create("Player");
        p->SetActive(false);
        body = p->AddComponent<Rigidbody>();
        body->SetMass(60);
        auto* capsule = p->AddComponent<CapsuleCollider>();
        capsule->SetHeight(1.8f);
        capsule->SetRadius(0.3f);
        capsule->SetCenter({0, 0.9f, 0});
        control = p->AddComponent<UserControlThirdPerson>();
        control->cam = camera;
        character = p->AddComponent<CharacterThirdPerson>();
        p->SetActive(true);
        Step(30);  // settle on the ground
    }

    void TearDown() override {
        input().Release("<Keyboard>/space");
        input().SetValue("<Gamepad>/leftStick", {0, 0});
        TestWorld::TearDown();
    }

    InputSystem& input() { return *world->Get<InputSystem>(); }
    // Root motion as the body animation would hand it over: `speed` forward each frame.
    void WalkFrames(int frames, float speed) {
        for (int i = 0; i < frames; ++i) {
            character->Move(character->transform()->forward() * speed * Dt, glm::quat(1, 0, 0, 0));
            Step();
        }
    }

    Transform* camera = nullptr;
    Rigidbody* body = nullptr;
    UserControlThirdPerson* control = nullptr;
    CharacterThirdPerson* character = nullptr;
};

}  // namespace

TEST_F(Locomotion, StandsOnTheGroundAndIsThePlayer) {
    EXPECT_EQ(UserControlThirdPerson::Player(), control);
    EXPECT_TRUE(character->onGround());
    EXPECT_NEAR(body->position().y, 0.0f, 0.05f);
}

TEST_F(Locomotion, AJumpTapShorterThanAPhysicsStepStillJumps) {
    // Pressed and released within one frame, before any physics step ran.
    input().Press("<Keyboard>/space");
    input().Release("<Keyboard>/space");
    world->Step(0.005f);  // less than the 20 ms physics step: no step this frame
    EXPECT_TRUE(control->state.jump) << "the release waits for the body to use the jump";
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        Step();
        peak = std::max(peak, body->position().y);
    }
    EXPECT_GT(peak, 1.0f);
    EXPECT_FALSE(control->state.jump);
}

TEST_F(Locomotion, HalfStickGivesHalfTheAirSpeedInAJump) {
    input().SetValue("<Gamepad>/leftStick", {0, 0.5f});
    Step();
    input().Press("<Keyboard>/space");
    Step(8);
    const glm::vec3 v = body->velocity();
    EXPECT_NEAR(glm::length(glm::vec2(v.x, v.z)), character->airSpeed * 0.5f, 0.4f);
}

TEST_F(Locomotion, WithNoInputTheBodyBrakesToAStop) {
    WalkFrames(40, 3.0f);
    EXPECT_GT(glm::length(body->velocity()), 1.0f) << "root motion moves the body";
    Step(60);
    EXPECT_LT(glm::length(body->velocity()), 1e-3f) << "held still: zero velocity";
    EXPECT_FALSE(body->useGravity()) << "and world gravity off while held";
    const glm::vec3 rest = body->position();
    Step(30);
    EXPECT_NEAR(glm::distance(body->position(), rest), 0.0f, 1e-3f);
}

TEST_F(Locomotion, TurningFarBehindGoesTheCamerasWay) {
    // Camera looks 90 degrees to the right of the body; the stick asks for straight back.
    camera->SetRotation(Math::Euler(0, 90, 0));
    character->transform()->SetRotation(glm::quat(1, 0, 0, 0));
    body->SetRotation(glm::quat(1, 0, 0, 0));
    input().SetValue("<Gamepad>/leftStick", {1, 0.0f});  // camera-right = world back (-Z), 180 degrees away
    Step(5);
    const float yaw = character->transform()->eulerAngles().y;
    EXPECT_GT(yaw, 1.0f) << "turns right, towards the camera's forward";
    EXPECT_LT(yaw, 120.0f);
}

TEST_F(Locomotion, MoveModeReportsStrafingWhenEitherFlagIsSet) {
    std::vector<bool> seen;
    character->OnMoveModeChanged.Add([&](bool strafing) { seen.push_back(strafing); });
    character->SetIsAiming(true);
    character->SetIsFP(false);  // still aiming: strafing stays true
    character->SetIsAiming(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(character->IsStrafing());
}

// Root motion comes once a frame, physics steps at 50 Hz: a slow frame runs two or three steps,
// and every one of them must carry the frame's speed.
TEST_F(Locomotion, RootMotionMovesTheBodyAtTheSameSpeedAtAnyFrameRate) {
    for (const float fps : {60.0f, 30.0f, 20.0f, 12.0f}) {
        const glm::vec3 start = body->position();
        const float frame = 1.0f / fps;
        const int frames = static_cast<int>(2.0f * fps);
        for (int i = 0; i < frames; ++i) {
            character->Move(character->transform()->forward() * 3.0f * frame, glm::quat(1, 0, 0, 0));
            world->Step(frame);
        }
        const glm::vec3 d = body->position() - start;
        EXPECT_NEAR(glm::length(glm::vec2(d.x, d.z)) / 2.0f, 3.0f, 0.3f) << "at " << fps << " frames per second";
    }
}
