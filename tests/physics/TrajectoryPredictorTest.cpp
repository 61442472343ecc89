// The ballistic path predictor against real level geometry: where a throw meets a wall, how a
// bounce continues, and the limits that keep a prediction bounded.
#include "engine/physics/TrajectoryPredictor.h"
#include "physics/PhysicsFixture.h"

using namespace Engine;

namespace Testing {
namespace {

class TrajectoryPrediction : public PhysicsFixture {
protected:
    // The object stays inactive while the fields are read, so the component becomes active with
    // its settings already in place.
    TrajectoryPredictor* Predictor(const Json& settings) {
        GameObject* go = Object("Hand", {0, 1, 0});
        go->SetActive(false);
        auto* p = go->AddComponent<TrajectoryPredictor>();
        LoadContext ctx("test");
        ReadFields(*p->GetType(), p, settings, ctx);
        go->SetActive(true);
        return p;
    }
};

TEST_F(TrajectoryPrediction, APathEndsWhereTheSphereFirstTouchesTheWall) {
    StaticBox("Wall", {0, 1, 6}, {10, 10, 1});  // its face at z = 5.5
    TrajectoryPredictor* p = Predictor({{"radius", 0.2}, {"stepResolution", 0.02}, {"distance", 40}});
    // Predict returns the number of paths: the first flight plus one for each bounce made.
    ASSERT_EQ(p->Predict({0, 1, 0}, {0, 2, 10}), 1) << "no bounces: one path";
    const TrajectoryPath& path = p->Paths()[0];
    ASSERT_TRUE(path.endsOnSurface);
    EXPECT_NEAR(path.surfacePoint.z, 5.5f, 1e-3f);
    EXPECT_NEAR(path.surfaceNormal.z, -1.0f, 1e-3f);
    const TrajectoryStep& last = path.steps.back();
    // The face is at 5.5 and the radius is 0.2, so the centre stops at 5.5 - 0.2 = 5.3, while
    // surfacePoint lies on the face itself.
    EXPECT_NEAR(last.position.z, 5.3f, 1e-2f) << "the sphere's centre, one radius off the face";
    // The flight on the way follows the throw: 0.53 s to the wall, the height of that parabola.
    const float t = 5.3f / 10.0f;
    EXPECT_NEAR(last.time, t, 1e-3f);
    // Gravity is read from the world, so the expected height follows whatever value the world
    // uses.
    EXPECT_NEAR(last.position.y, 1 + 2 * t + 0.5f * Physics(GetWorld()).Gravity().y * t * t, 1e-2f);
    // The first step is the start point itself, compared exactly, not a point one step into the
    // flight.
    EXPECT_EQ(path.steps.front().position, glm::vec3(0, 1, 0));
    for (size_t i = 1; i < path.steps.size(); ++i)
        EXPECT_GT(path.steps[i].position.z, path.steps[i - 1].position.z) << "steps in order of flight";
}

TEST_F(TrajectoryPrediction, ABounceStartsANewPathOffTheSurfaceDamped) {
    Ground();
    TrajectoryPredictor* p = Predictor(
        {{"radius", 0.1}, {"distance", 60}, {"bounces", 1}, {"bounceDamping", 0.5}, {"stepResolution", 0.02}});
    ASSERT_EQ(p->Predict({0, 2, 0}, {4, 0, 0}), 2);
    const TrajectoryPath& first = p->Paths()[0];
    const TrajectoryPath& second = p->Paths()[1];
    EXPECT_TRUE(first.endsOnSurface);
    EXPECT_NEAR(first.surfaceNormal.y, 1.0f, 1e-3f);
    const TrajectoryStep& landing = first.steps.back();
    const TrajectoryStep& start = second.steps.front();
    // The ground's top is at y = 0, so the centre lands one radius, 0.1, above it.
    EXPECT_NEAR(landing.position.y, 0.1f, 1e-2f);
    EXPECT_NEAR(glm::distance(start.position, landing.position), 0.0f, 1e-2f) << "the bounce starts where it landed";
    // Damping scales the whole velocity, not only the part along the normal: 4 along the ground
    // becomes 4 * 0.5 = 2.
    EXPECT_NEAR(start.velocity.x, landing.velocity.x * 0.5f, 1e-3f);
    EXPECT_NEAR(start.velocity.y, -landing.velocity.y * 0.5f, 1e-3f) << "reflected up, half as fast";
    // More than two steps means a real flight, not just a start and an end.
    EXPECT_GT(second.steps.size(), 2u);
    EXPECT_TRUE(second.endsOnSurface) << "it comes down again, with no bounce left";
    // The landing point is counted twice, as the last step of the first path and the first step of
    // the second.
    EXPECT_EQ(p->StepCount(), static_cast<int>(first.steps.size() + second.steps.size()));
}

TEST_F(TrajectoryPrediction, DistanceAndStepsBoundThePrediction) {
    // Open sky: the distance is all the path there is.
    TrajectoryPredictor* p = Predictor({{"distance", 5}, {"stepResolution", 0.05}});
    ASSERT_EQ(p->Predict({0, 50, 0}, {10, 0, 0}), 1);
    float length = 0;
    const auto& steps = p->Paths()[0].steps;
    for (size_t i = 1; i < steps.size(); ++i) length += glm::distance(steps[i].position, steps[i - 1].position);
    // The tolerance leaves no room for a last step that overshoots, so the path has to be cut at
    // the distance itself.
    EXPECT_NEAR(length, 5.0f, 1e-3f);
    EXPECT_FALSE(p->Paths()[0].endsOnSurface);

    // At 10 units a second, 1e9 units are out of reach, so only the cap on steps can end this
    // prediction.
    TrajectoryPredictor* endless = Predictor({{"distance", 1e9}, {"stepResolution", 0.001}});
    endless->Predict({0, 50, 0}, {10, 0, 0});
    EXPECT_EQ(endless->StepCount(), TrajectoryPredictor::MaxSteps);

    // Bad settings are reported with their field and replaced; the predictor still works.
    TrajectoryPredictor* bad = Predictor({{"stepResolution", 0}, {"bounces", -2}, {"bounceDamping", 3}});
    Steps(1);
    // Each bad value needs its own error, so one report does not hide the other two.
    for (const char* field : {"field stepResolution must be", "field bounces must be", "field bounceDamping must be"})
        EXPECT_TRUE(_log.Contains(LogLevel::Error, field)) << field;
    // A step of 0 would never advance along the path, so one finished path shows that a usable
    // value took its place.
    EXPECT_EQ(bad->Predict({0, 50, 0}, {1, 0, 0}), 1);

    // No distance gives no path at all, rather than one path without steps.
    EXPECT_EQ(Predictor({{"distance", 0}})->Predict(), 0) << "nothing to predict";
}

}  // namespace
}  // namespace Testing
