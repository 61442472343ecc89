// A model that may hold its pose is posed only while the camera sees it, and less often far off.
#include <glm/gtc/matrix_transform.hpp>

#include "anim/AnimTestSupport.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ClipState.h"
#include "engine/core/ViewVolume.h"
#include "engine/render/Camera.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace Testing {
namespace {

class PoseCulling : public TestWorld {
protected:
    // The camera at the origin looking along +Z.
    void LookAlongZ() {
        const glm::mat4 view = glm::lookAt(glm::vec3(0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
        GetWorld().Local<ViewVolume>().Set(glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 500.0f) * view,
                                           glm::vec3(0));
    }
    // A model turning its bone 90 degrees a second, at `position`.
    SimpleModel& Model(const glm::vec3& position, bool alwaysAnimate = false) {
        auto& m = _models.emplace_back(std::make_unique<SimpleModel>(GetWorld()));
        m->root->GetTransform()->SetPosition(position);
        m->player->SetAlwaysAnimate(alwaysAnimate);
        m->player->Play(TurnClip("Turn", 4.0f, true, {"Bone"}, [](float t) { return 90.0f * t; }));
        return *m;
    }
    // Frames out of `frames` in which the bone moved (the view is set again before each, as the
    // renderer does at the end of every frame).
    int PosedFrames(SimpleModel& m, int frames) {
        int posed = 0;
        for (int i = 0; i < frames; ++i) {
            const float before = YawOf(m.bone);
            if (_view) LookAlongZ();
            Step();
            if (std::abs(YawOf(m.bone) - before) > 1e-3f) ++posed;
        }
        return posed;
    }

    std::vector<std::unique_ptr<SimpleModel>> _models;
    bool _view = true;
};

TEST_F(PoseCulling, PosesWhatTheCameraSeesAndThinsOutFarModels) {
    struct Case {
        const char* what;
        glm::vec3 position;
        bool alwaysAnimate;
        int posedOf8;
    };
    const Case cases[] = {
        {"in front, near", {0, 0, 10}, false, 8},
        {"behind", {0, 0, -10}, false, 0},
        {"far to the side, out of view", {-200, 0, 20}, false, 0},
        {"just outside the left edge: inside the margin", {-12.0f, 0, 10}, false, 8},
        {"in front, 60 units", {0, 0, 60}, false, 4},
        {"in front, 120 units", {0, 0, 120}, false, 2},
        {"behind but always animated", {0, 0, -10}, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimpleModel& m = Model(c.position, c.alwaysAnimate);
        Step();  // its first evaluation
        EXPECT_EQ(PosedFrames(m, 8), c.posedOf8);
        m.root->SetActive(false);
    }
}

TEST_F(PoseCulling, AHeldModelKeepsItsClockAndShowsTheRightPoseWhenSeenAgain) {
    SimpleModel& m = Model({0, 0, -10});
    ClipState* state = nullptr;
    for (AnimationState* s : m.player->Layer(0).States())
        if ((state = dynamic_cast<ClipState*>(s))) break;
    ASSERT_NE(state, nullptr);
    Step();
    const float yawHeld = YawOf(m.bone);
    PosedFrames(m, 30);
    EXPECT_FLOAT_EQ(YawOf(m.bone), yawHeld);
    // Held, it is evaluated every few frames; the frames between save their time.
    const float interval = static_cast<float>(AnimationSystem::HeldEvaluationInterval);
    EXPECT_LE(state->Time(), 31 * Dt + 1e-4f);
    EXPECT_GT(state->Time(), (31 - interval) * Dt);
    EXPECT_EQ(GetWorld().Get<AnimationSystem>()->HeldPoses(), 1);

    m.root->GetTransform()->SetPosition({0, 0, 10});
    PosedFrames(m, 1);
    EXPECT_NEAR(state->Time(), 32 * Dt, 1e-4f) << "no time is lost while held";
    EXPECT_NEAR(YawOf(m.bone), 90.0f * state->Time(), 0.05f);
}

TEST_F(PoseCulling, RootMotionAndAMissingCameraAlwaysPose) {
    SimpleModel& moved = Model({0, 0, -10});
    moved.player->SetApplyRootMotion(true);
    Step();
    EXPECT_EQ(PosedFrames(moved, 4), 4);
    moved.root->SetActive(false);

    _view = false;
    GetWorld().Local<ViewVolume>().Clear();
    SimpleModel& unseen = Model({0, 0, -10});
    Step();
    EXPECT_EQ(PosedFrames(unseen, 4), 4);
}

TEST_F(PoseCulling, TheRendererPublishesTheMainCamerasViewEveryFrameAlsoHeadless) {
    GameObject* eye = GetWorld().CreateObject("Eye");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    eye->GetTransform()->SetPosition({0, 2, 0});
    Step();
    const ViewVolume& view = GetWorld().Local<ViewVolume>();
    ASSERT_TRUE(view.Valid());
    // The camera looks along its forward axis.
    const glm::vec3 ahead = eye->GetTransform()->Position() + eye->GetTransform()->Forward() * 10.0f;
    const glm::vec3 behind = eye->GetTransform()->Position() - eye->GetTransform()->Forward() * 10.0f;
    EXPECT_TRUE(view.SeesSphere(ahead, 0.5f));
    EXPECT_FALSE(view.SeesSphere(behind, 0.5f));
    EXPECT_NEAR(view.DistanceSquaredTo(ahead), 100.0f, 1e-3f);

    eye->SetActive(false);
    Step();
    EXPECT_FALSE(view.Valid());
}

}  // namespace
}  // namespace Testing
