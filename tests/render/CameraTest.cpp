// Camera projections and the virtual-camera service: switching, blends, third-person framing,
// first person on a bone and free-look axes.
#include <glm/gtx/norm.hpp>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/render/Render.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

class Cameras : public Testing::TestWorld {
protected:
    void SetUp() override {
        Screen::SetSize(800, 600);
        TestWorld::SetUp();
        GameObject* go = GetWorld().CreateObject("Main Camera");
        go->SetTag("MainCamera");
        _camera = go->AddComponent<Camera>();
        _brain = go->AddComponent<CameraBrain>();
        _brain->defaultBlendTime = 1.0f;
    }
    void TearDown() override {
        TestWorld::TearDown();
        Screen::SetSize(1280, 720);
    }
    VirtualCamera* Vcam(const char* name, glm::vec3 pos, int priority = 10) {
        GameObject* go = GetWorld().CreateObject(name);
        go->GetTransform()->SetPosition(pos);
        auto* v = go->AddComponent<VirtualCamera>();
        v->priority = priority;
        return v;
    }
    Camera* _camera = nullptr;
    CameraBrain* _brain = nullptr;
};

TEST_F(Cameras, ScreenAndWorldPointsRoundTrip) {
    _camera->GetTransform()->SetPosition({1, 2, -10});
    const glm::vec3 ahead = _camera->GetTransform()->Position() + glm::vec3(0, 0, 5);
    glm::vec3 s = _camera->WorldToScreenPoint(ahead);
    EXPECT_NEAR(s.x, 400.0f, 1e-3f);
    EXPECT_NEAR(s.y, 300.0f, 1e-3f);
    EXPECT_NEAR(s.z, 5.0f, 1e-4f);
    // Up and right on screen are up and right in the world (bottom-left origin).
    EXPECT_GT(_camera->WorldToScreenPoint(ahead + glm::vec3(1, 1, 0)).x, 400.0f);
    EXPECT_GT(_camera->WorldToScreenPoint(ahead + glm::vec3(1, 1, 0)).y, 300.0f);
    Ray r = _camera->ScreenPointToRay({400, 300});
    EXPECT_NEAR(glm::dot(r.direction, glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
    for (bool ortho : {false, true}) {
        _camera->orthographic = ortho;
        glm::vec3 p(123.0f, 456.0f, 7.5f);
        glm::vec3 w = _camera->ScreenToWorldPoint(p);
        glm::vec3 back = _camera->WorldToScreenPoint(w);
        EXPECT_NEAR(back.x, p.x, 1e-2f) << ortho;
        EXPECT_NEAR(back.y, p.y, 1e-2f) << ortho;
        EXPECT_NEAR(back.z, p.z, 1e-3f) << ortho;
    }
}

TEST_F(Cameras, EnablingAndDisablingSwitchesWithABlend) {
    VirtualCamera* a = Vcam("A", {0, 0, 0});
    VirtualCamera* b = Vcam("B", {10, 0, 0});
    b->SetEnabled(false);
    Step();
    EXPECT_EQ(_brain->ActiveVirtualCamera(), a);
    EXPECT_NEAR(_camera->GetTransform()->Position().x, 0.0f, 1e-4f);  // the first camera is a cut
    EXPECT_FALSE(_brain->IsBlending());

    a->SetEnabled(false);
    b->SetEnabled(true);
    Step(30);  // half of the one-second blend
    EXPECT_EQ(_brain->ActiveVirtualCamera(), b);
    EXPECT_TRUE(_brain->IsBlending());
    EXPECT_NEAR(_camera->GetTransform()->Position().x, 5.0f, 0.3f);
    Step(31);
    EXPECT_FALSE(_brain->IsBlending());
    EXPECT_NEAR(_camera->GetTransform()->Position().x, 10.0f, 1e-3f);

    // With both on, the higher priority wins; at equal priority the one enabled last.
    a->SetEnabled(true);
    Step();
    EXPECT_EQ(_brain->ActiveVirtualCamera(), a);
    a->priority = 5;
    Step();
    EXPECT_EQ(_brain->ActiveVirtualCamera(), b);
}

TEST_F(Cameras, ThirdPersonFramingSitsBehindTheTrackedPoint) {
    GameObject* player = GetWorld().CreateObject("Player");
    player->GetTransform()->SetPosition({2, 0, 3});
    VirtualCamera* v = Vcam("Third", {0, 0, 0});
    v->follow = player->GetTransform();
    v->body = CameraBodyMode::ThirdPersonFollow;
    v->aim = CameraAimMode::FreeLook;
    v->yAxis.value = 0.0f;
    v->pitchRange = {0.0f, 0.0f};
    FramingBody* body = v->GetFramingBody();
    ASSERT_NE(body, nullptr);
    body->cameraDistance = 4.0f;
    body->trackedObjectOffset = {0, 1.5f, 0};
    body->shoulderOffset = {0, 0, 0};
    Step();
    glm::vec3 p = _camera->GetTransform()->Position();
    EXPECT_NEAR(p.x, 2.0f, 1e-3f);
    EXPECT_NEAR(p.y, 1.5f, 1e-3f);
    EXPECT_NEAR(p.z, -1.0f, 1e-3f);
    // A zoom is immediate; a height offset moves the tracked point.
    body->cameraDistance = 2.2f;
    Step();
    EXPECT_NEAR(_camera->GetTransform()->Position().z, 0.8f, 1e-3f);
    // Turning the horizontal axis orbits the player: at 90 degrees the camera is on -X, looking along +X.
    v->xAxis.value = 90.0f;
    Step(120);
    p = _camera->GetTransform()->Position();
    EXPECT_NEAR(p.x, -0.2f, 0.05f);
    EXPECT_NEAR(p.z, 3.0f, 0.05f);
    EXPECT_NEAR(glm::dot(_camera->GetTransform()->Forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-3f);
    // Damping: a sudden move of the player is followed over a few frames, not at once.
    player->GetTransform()->SetPosition({2, 0, 8});
    Step();
    const float lag = _camera->GetTransform()->Position().z;
    EXPECT_LT(lag, 7.9f);
    Step(120);
    EXPECT_NEAR(_camera->GetTransform()->Position().z, 8.0f, 0.05f);
}

TEST_F(Cameras, FirstPersonRidesTheHeadBoneAndLooksByTheAxes) {
    GameObject* body = GetWorld().CreateObject("Body");
    GameObject* head = GetWorld().CreateObject("Head", body->GetTransform());
    head->GetTransform()->SetLocalPosition({0, 1.7f, 0});
    VirtualCamera* v = Vcam("First", {0, 0, 0});
    v->follow = head->GetTransform();
    v->body = CameraBodyMode::HardLockToTarget;
    v->aim = CameraAimMode::FreeLook;
    v->followOffset = {0, 0.1f, 0.1f};
    v->yAxis.value = 0.5f;
    v->pitchRange = {-40.0f, 40.0f};
    Step();
    EXPECT_NEAR(_camera->GetTransform()->Position().y, 1.8f, 1e-4f);
    EXPECT_NEAR(_camera->GetTransform()->Position().z, 0.1f, 1e-4f);
    body->GetTransform()->SetPosition({5, 0, 0});
    v->xAxis.value = -90.0f;
    Step();
    EXPECT_NEAR(_camera->GetTransform()->Position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(_camera->GetTransform()->Forward(), glm::vec3(-1, 0, 0)), 1.0f, 1e-4f);
    // The yaw axis wraps; the height axis stops at its range.
    v->xAxis.value = 540.0f;
    v->yAxis.value = 3.0f;
    Step();
    EXPECT_NEAR(v->xAxis.value, -180.0f, 1e-3f);
    EXPECT_FLOAT_EQ(v->yAxis.value, 1.0f);
    EXPECT_NEAR(v->Pitch(), 40.0f, 1e-4f);
}

}  // namespace
