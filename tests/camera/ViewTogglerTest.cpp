// Switching the views and the aim zoom, on a main camera rigged as the sandbox level rigs it.
#include "engine/anim/Humanoid.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/SceneLoader.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/SegmentedRenderer.h"
#include "game/camera/ViewToggler.h"
#include "game/player/CameraController.h"
#include "game/player/CharacterThirdPerson.h"
#include "game/weapons/WeaponAnimationSystem.h"
#include "game/weapons/WeaponSocket.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// A main camera with the orbit, the brain and the toggler on one object and a virtual camera for
// each view as its children. Tests drive it by key, by the aim event or by direct calls, then read
// the components and the recorded announcements.
class Views : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The third-person camera starts enabled and the first-person one disabled, so the tests
        // begin in third person. The orbit's distance of 5 lies inside its 2 to 6 range and
        // differs from both ends, so a return to 5 cannot be mistaken for a clamp.
        const Json level = {
            {"objects",
             Json::array(
                 {{{"name", "Main Camera"},
                   {"tag", "MainCamera"},
                   {"components", Json::array({{{"type", "Camera"}},
                                               {{"type", "CameraController"},
                                                {"lockCursor", false},
                                                {"distance", 5},
                                                {"minDistance", 2},
                                                {"maxDistance", 6}},
                                               {{"type", "CameraBrain"}, {"DefaultBlendTime", 0.4}},
                                               {{"type", "ViewToggler"},
                                                {"_3rdPersonCam", {{"ref", "Main Camera/Third"}}},
                                                {"_1stPersonCam", {{"ref", "Main Camera/First"}}},
                                                {"_1stPersonMask", {"Default"}}}})},
                   {"children",
                    Json::array(
                        {{{"name", "Third"}, {"components", Json::array({{{"type", "VirtualCamera"}}})}},
                         {{"name", "First"},
                          {"components", Json::array({{{"type", "VirtualCamera"}, {"enabled", false}}})}}})}}})}};
        const LoadResult r = SceneLoader::LoadLevelJson(GetWorld(), level, "views-test.json");
        ASSERT_TRUE(r.ok) << r.error;
        GameObject* cam = GetWorld().Find("Main Camera");
        _toggler = cam->GetComponent<ViewToggler>();
        _orbit = cam->GetComponent<CameraController>();
        _camera = cam->GetComponent<Camera>();
        _brain = cam->GetComponent<CameraBrain>();
        _third = GetWorld().Find("Main Camera/Third")->GetComponent<VirtualCamera>();
        _first = GetWorld().Find("Main Camera/First")->GetComponent<VirtualCamera>();
        // Listens before the first frame, so an announcement made during start-up would also be
        // recorded and would upset the exact lists the tests compare.
        ViewToggler::OnViewChanged(GetWorld()).Add([this](bool fp) { _told.push_back(fp); });
        Step();
    }
    // Two frames pass in each tap, one with the key down and one with it up, so the next tap is a
    // new press.
    void Tap(const char* path) {
        GetWorld().Get<InputSystem>()->Press(path);
        Step();
        GetWorld().Get<InputSystem>()->Release(path);
        Step();
    }
    bool IsFP() { return ViewToggler::IsFP(GetWorld()); }

    ViewToggler* _toggler = nullptr;
    CameraController* _orbit = nullptr;
    Camera* _camera = nullptr;
    CameraBrain* _brain = nullptr;
    VirtualCamera* _third = nullptr;
    VirtualCamera* _first = nullptr;
    // The announced views in order, true for first person.
    std::vector<bool> _told;
};

}  // namespace

TEST_F(Views, AimingZoomsTheThirdPersonCameraAndReleasingReturnsToTheLevelsDistance) {
    // The level never sets this field; the 5 comes from the orbit's own distance and is what
    // releasing the aim goes back to.
    EXPECT_FLOAT_EQ(_toggler->unzoomedDistance, 5.0f);
    WeaponAnimationSystem::OnAimToggled(GetWorld()).Invoke(true);
    // The target is checked, not the present distance, so no frames need to pass for the camera to
    // ease in.
    EXPECT_FLOAT_EQ(_orbit->DistanceTarget(), ViewToggler::DefaultZoomedDistance);
    WeaponAnimationSystem::OnAimToggled(GetWorld()).Invoke(false);
    EXPECT_FLOAT_EQ(_orbit->DistanceTarget(), 5.0f);
}

TEST_F(Views, TwoTogglesReturnToTheStartingViewAndEachViewHasItsCamera) {
    EXPECT_FALSE(IsFP());
    Tap("<Keyboard>/tab");
    EXPECT_TRUE(IsFP());
    EXPECT_TRUE(_first->Enabled());
    EXPECT_FALSE(_third->Enabled());
    EXPECT_EQ(_brain->ActiveVirtualCamera(), _first);
    // First person draws just the layers in _1stPersonMask, here Default; the switch back below
    // must restore the full mask.
    EXPECT_EQ(_camera->cullingMask, LayerMask::GetMask({"Default"}).value);

    Tap("<Gamepad>/select");  // the pad's view button does the same
    EXPECT_FALSE(IsFP());
    EXPECT_TRUE(_third->Enabled());
    EXPECT_FALSE(_first->Enabled());
    // The tap took two frames, far less than the 0.4 seconds of DefaultBlendTime, so the blend is
    // still under way.
    EXPECT_TRUE(_brain->IsBlending()) << "the views blend into each other";
    EXPECT_EQ(_camera->cullingMask, LayerMask::Everything().value);
    // One announcement for each switch and none from start-up.
    EXPECT_EQ(_told, (std::vector<bool>{true, false}));
}

// The setters act at once, with no frame between the call and the checks. They announce on each
// call, even when the view stays the same, so a listener must cope with hearing the same view
// twice running.
TEST_F(Views, SetFirestTwiceStaysInFirstPersonAndTellsTwice) {
    _toggler->SetFirest();
    _toggler->SetFirest();
    EXPECT_TRUE(IsFP());
    EXPECT_TRUE(_first->Enabled());
    EXPECT_EQ(_told, (std::vector<bool>{true, true}));
    _toggler->SetThird();
    EXPECT_FALSE(IsFP());
    EXPECT_EQ(_told.back(), false);
}

namespace {

// The player template under a main camera rigged as the sandbox level rigs it.
class FirstPersonPlayer : public Testing::TestWorld {
protected:
    // Loads the rig and the player together, finds the parts the test compares, then lets a second
    // pass so that the body and the camera settle before anything is measured.
    void SetUp() override {
        TestWorld::SetUp();
        const Json camera = {
            {"name", "Main Camera"},
            {"tag", "MainCamera"},
            {"components", Json::array({{{"type", "Camera"}},
                                        {{"type", "CameraController"},
                                         {"lockCursor", false},
                                         {"distance", 6},
                                         {"minDistance", 2},
                                         {"maxDistance", 6},
                                         {"offset", {0, 1.6, 0}}},
                                        {{"type", "CameraBrain"}, {"DefaultBlendTime", 0.4}, {"ApplyLens", false}},
                                        {{"type", "ViewToggler"},
                                         {"_3rdPersonCam", {{"ref", "Main Camera/Third"}}},
                                         {"_1stPersonCam", {{"ref", "Main Camera/First"}}}}})},
            {"children",
             Json::array({{{"name", "Third"}, {"components", Json::array({{{"type", "VirtualCamera"}}})}},
                          {{"name", "First"},
                           {"components", Json::array({{{"type", "VirtualCamera"}, {"enabled", false}}})}}})}};
        // The ground box is 1 unit thick and centred at y = -0.5, which puts its top at y = 0.
        const Json level = {
            {"objects",
             Json::array({{{"name", "Ground"},
                           {"layer", "Ground"},
                           {"position", {0, -0.5, 0}},
                           {"components", Json::array({{{"type", "BoxCollider"}, {"_size", {200, 1, 200}}}})}},
                          camera,
                          {{"template", "templates/player.json"}}})}};
        const LoadResult r = SceneLoader::LoadLevelJson(GetWorld(), level, "first-person-test.json");
        ASSERT_TRUE(r.ok) << r.error;
        _toggler = GetWorld().Find("Main Camera")->GetComponent<ViewToggler>();
        _camera = GetWorld().Find("Main Camera")->GetTransform();
        auto* socket = GetWorld().Find("Player/Character")->GetComponentInChildren<WeaponSocket>();
        // A fatal failure here also keeps the test body from running, so the pointers set below
        // are not used while null.
        ASSERT_NE(socket, nullptr);
        _holder = socket->GetGameObject();  // in the right hand's bone
        auto* humanoid = GetWorld().Find("Player/Character")->GetComponentInChildren<Humanoid>();
        _head = humanoid->Bone(HumanBone::Head);
        _body = humanoid->GetComponent<SegmentedRenderer>();
        RunFor(1.0f);
    }
    // Looks for the renderer part attached to the head bone and returns its visible flag. A
    // missing part is reported as a failure of its own, since the false returned then would
    // otherwise satisfy the check that the head is hidden.
    bool HeadDrawn() {
        for (const RendererPart& part : _body->parts)
            if (part.bone.Get() == _head) return part.visible;
        ADD_FAILURE() << "no head part";
        return false;
    }

    ViewToggler* _toggler = nullptr;
    Transform* _camera = nullptr;
    GameObject* _holder = nullptr;
    Transform* _head = nullptr;
    SegmentedRenderer* _body = nullptr;
};

}  // namespace

// First person: the camera in the head, which is not drawn, the weapon in front of the camera;
// back in third person the weapon is in the hand again and the head is drawn.
TEST_F(FirstPersonPlayer, TheCameraSitsInTheHiddenHeadWithTheWeaponInViewAndComesBack) {
    // Kept in the parent's space, so movement of the hand between the two readings does not count
    // as a difference.
    const glm::vec3 inHand = _holder->GetTransform()->LocalPosition();
    // The orbit is set to 6 units, so more than 3 from the head clearly means third person,
    // against less than 0.3 once in first person.
    EXPECT_GT(glm::distance(_camera->Position(), _head->Position()), 3.0f);
    EXPECT_TRUE(HeadDrawn());

    _toggler->SetFirest();
    // One second outlasts the 0.4 second blend, so the camera is measured at rest in the head and
    // not on its way there.
    RunFor(1.0f);  // past the blend
    EXPECT_LT(glm::distance(_camera->Position(), _head->Position()), 0.3f);
    EXPECT_FALSE(HeadDrawn());
    EXPECT_TRUE(GetWorld().Find("Player/Character")->GetComponent<CharacterThirdPerson>()->IsFP());
    const glm::vec3 toWeapon = _holder->GetTransform()->Position() - _camera->Position();
    EXPECT_LT(glm::length(toWeapon), 0.8f);
    // Forward has unit length, so the dot product is the distance along the view. With the limit
    // above, the weapon must be within 0.8 units of the camera and more than 0.2 ahead of it; one
    // beside or behind it would fail.
    EXPECT_GT(glm::dot(toWeapon, _camera->Forward()), 0.2f) << "in front of the camera";

    _toggler->SetThird();
    // The way back blends too, so the camera needs this time before its distance from the head is
    // measured again.
    RunFor(1.0f);
    EXPECT_TRUE(HeadDrawn());
    EXPECT_NEAR(glm::distance(_holder->GetTransform()->LocalPosition(), inHand), 0.0f, 1e-4f) << "back in the hand";
    EXPECT_GT(glm::distance(_camera->Position(), _head->Position()), 3.0f);
}
