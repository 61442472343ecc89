// The tool gun on a real physics world: what it grabs, how far it carries, how it throws, the
// bot's bump body and the limb behind it, and the short link to a placed object.
#include <string>

#include <cmath>

#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Outlinable.h"
#include "game/Bots/BotRagdollPart.h"
#include "game/BuildingSystem/BuildingCreator.h"
#include "game/player/CameraController.h"
#include "game/ui/ScrollUI.h"
#include "game/weapons/ToolGun.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// The gun stands at (0, 1, 0) with its muzzle at the same point, facing +Z. Boxes are set on that
// line, so a distance can be read straight from their z.
class ToolGunTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        // The base has to run first, since Build needs the world it sets up.
        TestWorld::SetUp();
        GameObject* go =
            Build({{"name", "Gun"},
                   {"position", {0, 1, 0}},
                   {"components", Json::array({{{"type", "ToolGun"},
                                                {"AimTransform", {{"ref", "Muzzle"}}},
                                                {"_lineRenderer", {{"ref", "Beam"}}},
                                                {"_layerMask", "Default"}}})},
                   {"children",
                    Json::array({{{"name", "Muzzle"}},
                                 {{"name", "Beam"}, {"components", Json::array({{{"type", "LineRenderer"}}})}}})}});
        _gun = go->GetComponent<ToolGun>();
        Step();
    }

    // Reports a failed build and hands back null, because ASSERT cannot be used in a function that
    // returns a value.
    GameObject* Build(const Json& j) {
        std::string error;
        GameObject* go = SceneLoader::BuildObject(GetWorld(), j, "test", error);
        EXPECT_NE(go, nullptr) << error;
        return go;
    }

    // A box on the gun's line (+Z) at distance `z`; with `mass` it is a body, without it static.
    GameObject* Box(const char* name, float z, float mass = 0.0f, Json extra = Json::array()) {
        // The cube is 1 unit wide, so its near face is half a unit closer than z: a box at 10 is
        // met at 9.5. Bodies start without gravity so that they wait on the gun's line; letting go
        // turns gravity on even so.
        Json components = Json::array({{{"type", "BoxCollider"}, {"_size", {1, 1, 1}}}});
        if (mass > 0.0f) components.push_back({{"type", "Rigidbody"}, {"_mass", mass}, {"_useGravity", false}});
        for (const Json& c : extra) components.push_back(c);
        return Build({{"name", name}, {"position", {0, 1, z}}, {"components", components}});
    }

    static Rigidbody* Body(GameObject* go) { return go->GetComponent<Rigidbody>(); }

    // Presses the trigger and lets one physics step search.
    void Grab() {
        _gun->HitStart();
        Step(4);
    }

    ToolGun* _gun = nullptr;
};

TEST_F(ToolGunTest, LinksTheFirstBodyAtItsDistanceAndCarriesItWithoutGravity) {
    auto* camera = Build({{"name", "Camera"}, {"components", Json::array({{{"type", "CameraController"}}})}})
                       ->GetComponent<CameraController>();
    // The one crate here with a mesh renderer, for the one test that counts outline targets.
    GameObject* crate = Box("Crate", 10.0f, 5.0f, Json::array({{{"type", "MeshRenderer"}, {"mesh", "box"}}}));
    Grab();
    ASSERT_EQ(_gun->LinkedBody(), Body(crate));
    EXPECT_FALSE(_gun->IsSearching());
    EXPECT_FALSE(Body(crate)->UseGravity());
    EXPECT_NEAR(_gun->LinkedRange(), 9.5f, 0.01f);  // the near face
    EXPECT_TRUE(_log.Contains("Hit to Crate"));
    EXPECT_TRUE(_log.Contains("Link to Crate"));
    EXPECT_EQ(_gun->Outline()->TargetCount(), 1);
    EXPECT_TRUE(camera->scrollConsumerActive) << "the stick's y is the carry distance now";

    _gun->HitEnd();
    EXPECT_EQ(_gun->LinkedBody(), nullptr);
    EXPECT_TRUE(Body(crate)->UseGravity());
    EXPECT_EQ(_gun->Outline()->TargetCount(), 0);
    EXPECT_FALSE(camera->scrollConsumerActive);

    // A gun put away while it holds something (a weapon change) lets go of it.
    Grab();
    ASSERT_EQ(_gun->LinkedBody(), Body(crate));
    // Switching the object off has to undo the same things as HitEnd, or the crate would stay
    // weightless and the camera would go on giving up its stick.
    _gun->GetGameObject()->SetActive(false);
    EXPECT_EQ(_gun->LinkedBody(), nullptr);
    EXPECT_TRUE(Body(crate)->UseGravity());
    EXPECT_FALSE(camera->scrollConsumerActive);
}

// The trigger is pressed once and stays down. When the mass drops to the limit, the search that is
// still running links the body without a second press, and 1000 itself counts as light enough.
TEST_F(ToolGunTest, HeavyBodiesAreNeverLinkedAndTheSearchGoesOn) {
    GameObject* heavy = Box("Safe", 5.0f, 1000.5f);
    Grab();
    EXPECT_EQ(_gun->LinkedBody(), nullptr);
    EXPECT_TRUE(_gun->IsSearching());

    Body(heavy)->SetMass(1000.0f);  // the limit itself is light enough
    Step(4);
    EXPECT_EQ(_gun->LinkedBody(), Body(heavy));
}

TEST_F(ToolGunTest, ScrollMovesTheCarryPointWithinOneToTwoHundred) {
    Box("Crate", 10.0f, 5.0f);
    Grab();
    ASSERT_NE(_gun->LinkedBody(), nullptr);
    struct Case {
        float scroll, dt, expected;
    };
    const float start = _gun->LinkedRange();
    // The cases run in order, each from where the last one ended, and the range changes by scroll
    // times dt. 10 * 0.02 adds 0.2; -1e6 * 0.02 would take off 20000 and stops at 1; -5 then finds
    // it already at the bottom. The last two do the same at 200.
    for (const Case& c : {Case{10.0f, 0.02f, start + 0.2f}, Case{-1e6f, 0.02f, 1.0f}, Case{-5.0f, 0.02f, 1.0f},
                          Case{1e6f, 0.02f, 200.0f}, Case{100.0f, 0.02f, 200.0f}}) {
        _gun->CarryStep(c.scroll, c.dt);
        EXPECT_NEAR(_gun->LinkedRange(), c.expected, 1e-3f) << "scroll " << c.scroll;
    }
}

TEST_F(ToolGunTest, TheOnScreenRangeControlShowsWhileCarryingAndADragUpPushesAway) {
    GameObject* pad = Build({{"name", "Range"},
                             {"components", Json::array({{{"type", "RectTransform"}, {"sizeDelta", {100, 200}}},
                                                         {{"type", "ScrollUI"}, {"_speed", 15}}})}});
    auto* range = pad->GetComponent<ScrollUI>();
    ASSERT_EQ(ScrollUI::Instance(GetWorld()), range);
    EXPECT_FALSE(pad->ActiveSelf()) << "hidden until something is held";
    Box("Crate", 10.0f, 5.0f);
    Grab();
    ASSERT_NE(_gun->LinkedBody(), nullptr);
    EXPECT_TRUE(pad->ActiveSelf());

    range->PointerDown({50, 100});
    // The pad is 200 high, so its half height is 100. The drag goes 300 up, and the value stops at
    // 1.
    range->Drag({50, 400});  // far past the pad's half height: full speed
    EXPECT_FLOAT_EQ(range->Value(), 1.0f);
    const float before = _gun->LinkedRange();
    RunFor(1.0f);
    // Full value times the speed of 15 for one second gives 15 units; the tolerance leaves room
    // for a step more or less.
    EXPECT_NEAR(_gun->LinkedRange() - before, 15.0f, 0.5f);
    range->PointerUp();

    _gun->HitEnd();
    EXPECT_FALSE(pad->ActiveSelf());
}

TEST_F(ToolGunTest, ABodyInTheWayShortensTheRangeUnlessItIsNearerThanOne) {
    Box("Crate", 20.0f, 5.0f);
    Grab();
    ASSERT_NE(_gun->LinkedBody(), nullptr);
    GameObject* blocker = Box("Blocker", 8.0f, 5.0f);
    _gun->CarryStep(0.0f, 0.02f);
    EXPECT_NEAR(_gun->LinkedRange(), 7.5f, 0.01f);

    Body(blocker)->SetPosition({0, 1, 1.2f});  // its near face 0.7 from the muzzle
    // Lets the physics world take in the new position before the gun casts along its line again.
    Step();
    _gun->CarryStep(0.0f, 0.02f);
    EXPECT_NEAR(_gun->LinkedRange(), 7.5f, 0.01f);
}

TEST_F(ToolGunTest, ReleaseThrowsWithTheLastStepsDisplacement) {
    GameObject* crate = Box("Crate", 10.0f, 5.0f);
    Rigidbody* body = Body(crate);
    Grab();
    ASSERT_EQ(_gun->LinkedBody(), body);
    _gun->GetTransform()->SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));  // a swing
    const glm::vec3 before = body->Position();
    _gun->CarryStep(0.0f, 0.02f);
    // The throw is the last step's displacement divided by its time. It is measured from the body
    // and not worked out from the 30 degree turn, so the test holds however closely the body
    // follows the gun. The release has to come straight after, as another step would bring another
    // displacement.
    const glm::vec3 expected = (body->Position() - before) / 0.02f;
    _gun->HitEnd();
    // Without this, a body that never moved would pass the next check with two zero vectors.
    EXPECT_GT(glm::length(expected), 1.0f);
    EXPECT_NEAR(glm::distance(body->Velocity(), expected), 0.0f, 1e-3f);
    EXPECT_TRUE(body->UseGravity());
    EXPECT_FALSE(body->IsKinematic());
}

// A bot: a bump body in front; behind it (one unit further) a limb, a plain body or bare ground.
TEST_F(ToolGunTest, ABotsBumpBodyHandsOverToTheLimbBehindIt) {
    enum class Behind { Limb, PlainBody, Ground, Nothing };
    // The bump body's near face is at 5.5 and the one behind at 7.5. A limb takes over the link; a
    // plain body or nothing leaves it with the bump body; static ground behind means no link at
    // all.
    for (Behind behind : {Behind::Limb, Behind::PlainBody, Behind::Ground, Behind::Nothing}) {
        SetUp();
        GameObject* back = nullptr;
        if (behind == Behind::Limb) back = Box("Limb", 8.0f, 5.0f, Json::array({{{"type", "BotRagdollPart"}}}));
        if (behind == Behind::PlainBody) back = Box("Other", 8.0f, 5.0f);
        if (behind == Behind::Ground) back = Box("Ground", 8.0f);
        // Made last: the engine reports it first along the beam, as a bump body standing around
        // its own limbs is met first.
        GameObject* bump = Box("Bump", 6.0f, 60.0f, Json::array({{{"type", "BotHitRigidbody"}}}));
        bool grabbed = false;
        // The listener writes to this round's flag by reference. The flag outlives the TearDown at
        // the end of the same round, so a late call still finds it.
        if (behind == Behind::Limb)
            back->GetComponent<Bots::BotRagdollPart>()->OnGrabbed.Add([&](bool flag) { grabbed = flag; });
        Grab();
        switch (behind) {
            case Behind::Limb:
                EXPECT_EQ(_gun->LinkedBody(), Body(back));
                EXPECT_TRUE(Body(back)->IsKinematic());
                EXPECT_TRUE(grabbed);
                _gun->HitEnd();
                EXPECT_FALSE(grabbed);
                EXPECT_FALSE(Body(back)->IsKinematic());
                break;
            case Behind::PlainBody:
            case Behind::Nothing:
                EXPECT_EQ(_gun->LinkedBody(), Body(bump)) << static_cast<int>(behind);
                EXPECT_NEAR(_gun->LinkedRange(), 5.5f, 0.01f);
                break;
            case Behind::Ground: EXPECT_EQ(_gun->LinkedBody(), nullptr); break;
        }
        TearDown();
    }
}

// A placement starts the link by itself, with no trigger pressed. Point 5 of the ray lies on the
// target, which tells which of the two objects is linked.
TEST_F(ToolGunTest, AShortLinkToAPlacedObjectReplacesARunningOne) {
    GameObject* first = Build({{"name", "First"}, {"position", {3, 0, 5}}});
    GameObject* second = Build({{"name", "Second"}, {"position", {-3, 0, 5}}});
    BuildingSystem::BuildingCreator::OnBuild(GetWorld()).Invoke(first);
    Step(10);
    ASSERT_TRUE(_gun->IsFastLinkRunning());
    EXPECT_EQ(_gun->RayPositions()[5], glm::vec3(3, 0, 5));

    _gun->FastLinkToTransform(second->GetTransform());
    // The first link had used 10 of its 30 frames. Had the second inherited that count, it would
    // end after 20, so still running after 29 proves a fresh start; two more make 31 and end it.
    Step(29);
    EXPECT_TRUE(_gun->IsFastLinkRunning()) << "the newer target gets its full thirty frames";
    EXPECT_EQ(_gun->RayPositions()[5], glm::vec3(-3, 0, 5));
    Step(2);
    EXPECT_FALSE(_gun->IsFastLinkRunning());

    // A put-away gun hears no placements.
    _gun->SetEnabled(false);
    BuildingSystem::BuildingCreator::OnBuild(GetWorld()).Invoke(first);
    EXPECT_FALSE(_gun->IsFastLinkRunning());
}

// Fingers on a phone while a crate is carried: the camera looks along the gun's line, so the
// carry plane's x is the camera's right.
class ToolGunTouchTest : public ToolGunTest {
protected:
    // The camera stands half a unit behind the muzzle at the same height and, without a rotation
    // of its own, faces the same way as the gun.
    void SetUp() override {
        ToolGunTest::SetUp();
        _camera = Build({{"name", "Camera"},
                         {"tag", "MainCamera"},
                         {"position", {0, 1, -0.5}},
                         {"components", Json::array({{{"type", "Camera"}}})}})
                      ->GetComponent<Camera>();
        _input = GetWorld().Get<InputSystem>();
        _crate = Box("Crate", 10.0f, 5.0f);
    }
    // Sends a finger event as a text command, so it goes through the input system as a whole. It
    // takes effect for the gun in the next Step, which is why the tests step after touching.
    void Touch(int id, const char* phase, glm::vec2 at) {
        ASSERT_TRUE(_input->ApplyCommand(fmt::format("touch {} {} {} {}", id, phase, at.x, at.y)));
    }

    Camera* _camera = nullptr;
    InputSystem* _input = nullptr;
    GameObject* _crate = nullptr;
};

TEST_F(ToolGunTouchTest, ASecondFingerPinchesTheCarryDistanceInProportionWithinTheClamp) {
    const glm::vec2 trigger{1100, 200};
    Touch(0, "down", trigger);
    // This finger has to be down before the grab, as the one that holds the trigger; the pinch is
    // measured from it to a finger that lands later.
    Step();
    Grab();
    ASSERT_EQ(_gun->LinkedBody(), Body(_crate));
    const float start = _gun->LinkedRange();

    Touch(1, "down", trigger - glm::vec2(100, 0));
    Step();
    EXPECT_NEAR(_gun->LinkedRange(), start, 1e-3f) << "landing alone moves nothing";
    struct Case {
        float spread, expected;
    };
    // The second finger landed 100 pixels away, so the range is start * spread / 100. With a start
    // of 9.5, 200 gives 19 and 50 gives 4.75; 5000 and 1 run into the limits. Back at 100 the
    // start returns exactly, because each move is reckoned from the landing and not from the last,
    // clamped value.
    for (const Case& c : {Case{200.0f, start * 2.0f}, Case{50.0f, start * 0.5f}, Case{5000.0f, ToolGun::MaxRange},
                          Case{1.0f, ToolGun::MinRange}, Case{100.0f, start}}) {
        Touch(1, "move", trigger - glm::vec2(c.spread, 0));
        Step();
        EXPECT_NEAR(_gun->LinkedRange(), c.expected, 1e-2f) << "spread " << c.spread;
    }

    // A new pinch starts from where the last one left the distance, not from the grab's.
    Touch(1, "move", trigger - glm::vec2(300, 0));
    Step();
    // Three times the start, about 28.5. The new finger lands 100 pixels off and closes to 50,
    // which halves this to about 14.25; reckoned from the grab it would be 4.75.
    const float left = _gun->LinkedRange();
    Touch(1, "up", trigger - glm::vec2(300, 0));
    Step();
    Touch(2, "down", trigger - glm::vec2(0, 100));
    Step();
    Touch(2, "move", trigger - glm::vec2(0, 50));
    Step();
    EXPECT_NEAR(_gun->LinkedRange(), left * 0.5f, 1e-2f);

    // The finger already down at the grab never pinches: moving it alone keeps the distance.
    Touch(2, "up", trigger);
    Step();
    const float kept = _gun->LinkedRange();
    Touch(0, "move", trigger - glm::vec2(400, 0));
    Step();
    EXPECT_NEAR(_gun->LinkedRange(), kept, 1e-3f);
}

TEST_F(ToolGunTouchTest, AFlickBeforeTheReleaseThrowsInItsDirectionWithItsSpeedCapped) {
    // Pixels per frame at 60 frames a second, the frames the finger then rests before its lift.
    struct Case {
        glm::vec2 step;
        int rest;
        float expectedSpeed;  // 0 for no flick
    };
    // World units per pixel at the carry distance of 9.5, for a view 60 degrees high: 2 * 9.5 *
    // tan(30) is about 10.97 units over the image height. On an image 720 pixels high, 1200 pixels
    // a second would be about 18.3 units a second.
    const float perPixel = 2.0f * 9.5f * std::tan(glm::radians(30.0f)) / static_cast<float>(_camera->PixelHeight());
    // 20 pixels a frame at 60 frames is 1200 a second, and 10 is 600. 400 would be 24000, far over
    // the cap. In the last case the finger rests 12 frames, 0.2 s, and the flick is forgotten.
    for (const Case& c : {Case{{20, 0}, 0, 1200.0f * perPixel}, Case{{0, -10}, 0, 600.0f * perPixel},
                          Case{{400, 0}, 0, ToolGun::MaxFlickSpeed}, Case{{20, 0}, 12, 0.0f}}) {
        glm::vec2 at{600, 300};
        Touch(0, "down", at);
        Step();
        Grab();
        ASSERT_EQ(_gun->LinkedBody(), Body(_crate));
        for (int i = 0; i < 8; ++i) {
            at += c.step;
            Touch(0, "move", at);
            Step();
        }
        Step(c.rest);
        Touch(0, "up", at);
        Step();
        // The finger lifts before the trigger is let go, so the flick has to be remembered from
        // the lift to the release.
        _gun->HitEnd();
        const glm::vec3 flick = _gun->LastFlick();
        // Five percent of the speed, plus a small fixed part so that the case without a flick has
        // some tolerance too.
        EXPECT_NEAR(glm::length(flick), c.expectedSpeed, 0.05f * c.expectedSpeed + 1e-3f)
            << c.step.x << "," << c.step.y;
        if (c.expectedSpeed > 0.0f) {
            const glm::vec3 along =
                _camera->GetTransform()->Right() * c.step.x + _camera->GetTransform()->Up() * c.step.y;
            EXPECT_GT(glm::dot(glm::normalize(flick), glm::normalize(along)), 0.999f);
            // The body also keeps the throw from its last carried step, so its speed along the
            // flick is given only a lower bound.
            EXPECT_GT(glm::dot(Body(_crate)->Velocity(), glm::normalize(along)), 0.9f * c.expectedSpeed)
                << "the flick rides on the throw";
        }
        // Brings the crate back to rest at 10, since perPixel holds only for a grab at 9.5.
        Body(_crate)->SetVelocity(glm::vec3(0.0f));
        Body(_crate)->GetTransform()->SetPosition({0, 1, 10});
        Step();
    }
}

}  // namespace
