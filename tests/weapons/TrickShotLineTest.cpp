// The throw preview: it follows the prediction only while the aim is up, keeps its line when a
// prediction found nothing, and empties it when the aim goes down or the preview is switched off.
#include "engine/physics/TrajectoryPredictor.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/weapons/TrickShotLineCustom.h"
#include "game/weapons/WeaponAnimationSystem.h"
#include "physics/PhysicsFixture.h"

using namespace Engine;

namespace Testing {
namespace {

// The aim as a test sets it (the weapon animation's own toggle is the controller's business).
class AimedLine : public TrickShotLineCustom {
public:
    bool aim = false;

protected:
    bool IsAimOn() const override { return aim; }
};

class TrickShotLine : public PhysicsFixture {
protected:
    template <class T>
    T* MakeLine(Transform* parent) {
        GameObject* go = Object("ThrowingLine", {0, 1.5f, 0}, 0, parent);
        _predictor = go->AddComponent<TrajectoryPredictor>();
        _line = go->AddComponent<LineRenderer>();
        return go->AddComponent<T>();
    }

    void PresetLine() {
        const glm::vec3 points[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
        _line->SetPositions(points);
    }

    TrajectoryPredictor* _predictor = nullptr;
    LineRenderer* _line = nullptr;
};

TEST_F(TrickShotLine, WithTheAimDownTheLineIsEmptyAndNothingIsPredicted) {
    GameObject* holder = Object("WeaponHolder", {0, 0, 0});
    const WeaponAnimationSystem* aim = holder->AddComponent<WeaponAnimationSystem>();
    ASSERT_FALSE(aim->IsAimOn());
    TrickShotLineCustom* preview = MakeLine<TrickShotLineCustom>(holder->GetTransform());
    EXPECT_EQ(_line->PositionCount(), 0) << "made empty";
    EXPECT_TRUE(_line->Enabled());
    PresetLine();
    preview->ManualUpdate();
    Step();
    EXPECT_EQ(_line->PositionCount(), 0);
    EXPECT_TRUE(_predictor->Paths().empty());
}

TEST_F(TrickShotLine, TheLineFollowsThePredictionWhileAiming) {
    Ground();
    AimedLine* preview = MakeLine<AimedLine>(nullptr);
    LoadContext ctx("test");
    ctx.assets = &GetWorld().Assets();
    ReadFields(*TypeRegistry::Find(typeid(TrickShotLineCustom)), preview,
               Json{{"_endMesh", "sphere"}, {"_endMat", {{"asset", "materials/default.json"}}}}, ctx);
    preview->aim = true;

    PresetLine();
    Step();
    EXPECT_EQ(_line->PositionCount(), 3) << "an empty prediction leaves the line as it was";

    RenderSystem* render = GetWorld().Get<RenderSystem>();
    ASSERT_NE(render, nullptr);
    const int drawsBefore = render->PendingImmediateDraws();
    preview->ManualUpdate();
    preview->OnLateUpdate();  // the frame's own pass, before the frame ends and its draws go
    ASSERT_FALSE(_predictor->Paths().empty());
    ASSERT_EQ(_line->PositionCount(), _predictor->StepCount());
    int i = 0;
    for (const TrajectoryPath& path : _predictor->Paths())
        for (const TrajectoryStep& step : path.steps) EXPECT_EQ(_line->GetPosition(i++), step.position);
    EXPECT_EQ(render->PendingImmediateDraws(), drawsBefore + 1) << "the end marker, this frame";

    preview->aim = false;
    Step();
    EXPECT_EQ(_line->PositionCount(), 0) << "aim down: empty";

    preview->aim = true;
    preview->ManualUpdate();
    Step();
    EXPECT_GT(_line->PositionCount(), 0);
    preview->SetEnabled(false);
    EXPECT_EQ(_line->PositionCount(), 0);
    EXPECT_FALSE(_line->Enabled()) << "switched off with the preview";
    const int kept = _predictor->StepCount();
    preview->ManualUpdate();
    EXPECT_EQ(_predictor->StepCount(), kept) << "a disabled preview predicts nothing";
}

}  // namespace
}  // namespace Testing
