// The flying camera: its key takes the view and the sticks off the player and gives them back.
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/SceneLoader.h"
#include "engine/input/InputSystem.h"
#include "game/camera/FlyingCameraSwitch.h"
#include "game/player/UserControlThirdPerson.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

class Flying : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // On the Fly object only the switch starts enabled; its virtual camera and FlyingCamera
        // wait for the key. Fly has no position of its own, so finding it at the main camera's
        // place later proves that it was moved there.
        const Json level = {
            {"objects",
             Json::array({
                 {{"name", "Main Camera"},
                  {"tag", "MainCamera"},
                  {"position", {0, 2, -5}},
                  {"components", Json::array({{{"type", "Camera"}}, {{"type", "CameraBrain"}}})}},
                 {{"name", "Player"}, {"components", Json::array({{{"type", "UserControlThirdPerson"}}})}},
                 {{"name", "Fly"},
                  {"components", Json::array({{{"type", "VirtualCamera"}, {"Priority", 20}, {"enabled", false}},
                                              {{"type", "FlyingCamera"}, {"step", 0.2}, {"enabled", false}},
                                              {{"type", "FlyingCameraSwitch"},
                                               {"_flyingCamera", {{"ref", "Fly"}}},
                                               {"_virtualCamera", {{"ref", "Fly"}}}}})}},
             })}};
        const LoadResult r = SceneLoader::LoadLevelJson(GetWorld(), level, "flying-test.json");
        ASSERT_TRUE(r.ok) << r.error;
        _switch = GetWorld().Find("Fly")->GetComponent<FlyingCameraSwitch>();
        _player = GetWorld().Find("Player")->GetComponent<UserControlThirdPerson>();
        Step();
    }
    // The test ends with W still held, so the key is let go here, before the base class tears
    // down, because the input system is reached through the World.
    void TearDown() override {
        Input().Release("<Keyboard>/w");
        TestWorld::TearDown();
    }
    InputSystem& Input() { return *GetWorld().Get<InputSystem>(); }
    // One frame sees the key down and the next sees it up, so a second tap counts as a new press.
    void Tap(const char* path) {
        Input().Press(path);
        Step();
        Input().Release(path);
        Step();
    }
    glm::vec3 Fly() { return GetWorld().Find("Fly")->GetTransform()->Position(); }

    FlyingCameraSwitch* _switch = nullptr;
    UserControlThirdPerson* _player = nullptr;
};

}  // namespace

TEST_F(Flying, TheKeyTakesTheViewAndTheSticksAndGivesThemBack) {
    Tap("<Keyboard>/v");
    ASSERT_TRUE(_switch->IsFlying());
    auto* brain = GetWorld().Find("Main Camera")->GetComponent<CameraBrain>();
    EXPECT_EQ(brain->ActiveVirtualCamera(), GetWorld().Find("Fly")->GetComponent<VirtualCamera>());
    const glm::vec3 start = Fly();
    EXPECT_NEAR(glm::distance(start, glm::vec3(0, 2, -5)), 0.0f, 1e-4f) << "it starts where the camera was";

    // W stays down from here to the end of the test, so the same key is seen to drive first the
    // flying camera and then the player.
    Input().Press("<Keyboard>/w");
    Step(10);
    // Ten frames at the level's step of 0.2 make 2 units along +z.
    EXPECT_NEAR(Fly().z - start.z, 10 * 0.2f, 1e-3f) << "a step a frame along the view";
    EXPECT_EQ(_player->Intent().move, glm::vec3(0)) << "the body is not steered meanwhile";

    Tap("<Gamepad>/rightStickPress");
    EXPECT_FALSE(_switch->IsFlying());
    const glm::vec3 parked = Fly();
    // With W still held, five frames without movement show that the camera has stopped listening,
    // not that it lacks input.
    Step(5);
    EXPECT_EQ(Fly(), parked);
    EXPECT_GT(_player->Intent().move.z, 0.5f) << "the player walks again";
}
