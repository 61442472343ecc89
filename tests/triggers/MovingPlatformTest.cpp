// The moving platform: a kinematic body shuttling between two points, carrying what stands on it.
#include "game/triggers/MovingPlatform.h"
#include "physics/PhysicsFixture.h"

using namespace Engine;

namespace Testing {
namespace {

class MovingPlatformTest : public PhysicsFixture {
protected:
    // A 4 x 0.5 x 4 platform built from content, as the level builds it.
    GameObject* Platform(const char* extra = R"("_pointB": [6, 0, 0], "_speed": 3, "_pause": 0.5)") {
        // The extra fields are pasted behind a comma, so they must be a non-empty list of JSON
        // members without a trailing comma, or the parser throws.
        const std::string text =
            std::string(R"({"name": "Platform", "layer": "Ground", "position": [0, 1, 0], "components": [
            {"type": "BoxCollider", "_size": [4, 0.5, 4]},
            {"type": "Rigidbody", "_isKinematic": true, "_interpolation": "Interpolate"},
            {"type": "MovingPlatform", )") +
            extra + "}]}";
        std::string error;
        GameObject* go = SceneLoader::BuildObject(GetWorld(), nlohmann::json::parse(text), "level test.json", error);
        // Does not stop the test: the caller still receives the null pointer.
        EXPECT_NE(go, nullptr) << error;
        return go;
    }

    // Steps through any pause it is in, then until it stops at the next end; the number of
    // steps it was moving, or -1 past `limit`.
    int StepsToNextEnd(MovingPlatform* p, int limit) {
        while (p->IsPaused()) Steps(1);
        // Counts from 1, so the step in which the platform comes to rest is included. The limit
        // covers the moving steps and not the pause before them.
        for (int i = 1; i <= limit; ++i) {
            Steps(1);
            if (p->IsPaused()) return i;
        }
        return -1;
    }
};

TEST_F(MovingPlatformTest, ShuttlesBetweenItsEndsAtTheAverageSpeedAndPausesAtEach) {
    GameObject* go = Platform();
    auto* platform = go->GetComponent<MovingPlatform>();
    auto* body = go->GetComponent<Rigidbody>();
    Steps(1);
    EXPECT_EQ(platform->PointA(), glm::vec3(0, 1, 0));
    // Point B is given relative to the start: (0, 1, 0) plus the offset (6, 0, 0) is (6, 1, 0).
    EXPECT_EQ(platform->PointB(), glm::vec3(6, 1, 0));

    // 6 units at 3 units/s: 2 s, 100 steps of 0.02 s.
    const int out = StepsToNextEnd(platform, 200);
    // The step already taken above may belong to the leg, so the count may fall slightly short of
    // 100.
    EXPECT_NEAR(out, 100, 2);
    EXPECT_NEAR(body->Position().x, 6.0f, 1e-3f);
    EXPECT_NEAR(body->Position().y, 1.0f, 1e-4f) << "stays on its line";
    EXPECT_NEAR(glm::length(body->Velocity()), 0.0f, 0.05f) << "eased to a stop at the end";

    Steps(24);  // most of the 0.5 s pause
    EXPECT_TRUE(platform->IsPaused());
    EXPECT_NEAR(body->Position().x, 6.0f, 1e-3f) << "rests during the pause";
    // The pause of 0.5 s is 25 steps. 24 and 51 make 75 steps since the stop, which leaves 50 for
    // the way back, half of the 100-step leg.
    Steps(51);
    EXPECT_NEAR(body->Position().x, 3.0f, 0.1f) << "half way back after half the leg";
    // The expected peak is the average speed times pi / 2, about 4.71 units/s, as for a
    // half-cosine ease from rest to rest. The velocity points towards A here, hence the absolute
    // value.
    EXPECT_NEAR(std::abs(body->Velocity().x), 3.0f * glm::pi<float>() / 2.0f, 0.1f) << "top speed mid-leg";

    EXPECT_NEAR(StepsToNextEnd(platform, 200), 50, 2) << "the rest of the way back";
    EXPECT_NEAR(body->Position().x, 0.0f, 1e-3f) << "back at A";
    // 25 steps of pause and one more, the first that can move it; the distance is tiny, so only
    // its sign is checked.
    Steps(26);
    EXPECT_GT(body->Position().x, 0.0f) << "and off towards B again";
}

TEST_F(MovingPlatformTest, CarriesABoxStandingOnIt) {
    Ground();
    GameObject* go = Platform(R"("_pointB": [8, 0, 0], "_speed": 2, "_pause": 1)");
    auto* platform = go->GetComponent<MovingPlatform>();
    // The platform's centre is at 1 and its top at 1.25; half the box's height of 1 puts its
    // centre at 1.75, resting without a drop.
    Rigidbody* box = DynamicBox("Box", {0, 1.75f, 0}, glm::vec3(1), 5);
    Steps(1);

    // 8 units at 2 units/s take 4 s or 200 steps, so the limit is twice the expected leg. A result
    // of -1 fails here.
    ASSERT_GT(StepsToNextEnd(platform, 400), 0);
    // 25 steps are half of the 1 s pause, so the box is measured while the platform is still at
    // the end.
    Steps(25);  // let the box settle while the platform rests
    EXPECT_NEAR(box->Position().x, 8.0f, 0.3f) << "friction took it along";
    EXPECT_NEAR(box->Position().y, 1.75f, 0.05f) << "still standing on top";

    ASSERT_GT(StepsToNextEnd(platform, 400), 0);
    Steps(25);
    EXPECT_NEAR(box->Position().x, 0.0f, 0.3f) << "and back";
    EXPECT_NEAR(box->Position().y, 1.75f, 0.05f);
}

// A platform without a body or a usable speed must stay where it is, while one with a dynamic body
// is corrected and runs.
TEST_F(MovingPlatformTest, BadSetupsAreReportedAndNeverMoveAnything) {
    struct Case {
        const char* name;
        const char* components;
        LogLevel level;
        const char* message;
        // Whether the platform is expected to have left its start after the 50 steps below.
        bool moves;
    };
    const Case cases[] = {
        {"NoBody", R"({"type": "BoxCollider"}, {"type": "MovingPlatform"})", LogLevel::Error,
         "MovingPlatform NoBody: needs a kinematic Rigidbody", false},
        {"Dynamic",
         R"({"type": "BoxCollider"}, {"type": "Rigidbody", "_useGravity": false}, {"type": "MovingPlatform"})",
         LogLevel::Warning, "MovingPlatform Dynamic: its Rigidbody was not kinematic; made it kinematic", true},
        {"Still", R"({"type": "BoxCollider"}, {"type": "Rigidbody", "_isKinematic": true},
                     {"type": "MovingPlatform", "_speed": 0})",
         LogLevel::Error, "MovingPlatform Still: _speed 0 must be a number above 0", false},
    };
    for (const Case& c : cases) {
        // Without this a message from the case before could satisfy the check.
        _log.Clear();
        const std::string text = std::string(R"({"name": ")") + c.name +
                                 R"(", "position": [0, 5, 0], "components": [)" + c.components + "]}";
        std::string error;
        GameObject* go = SceneLoader::BuildObject(GetWorld(), nlohmann::json::parse(text), "level test.json", error);
        ASSERT_NE(go, nullptr) << error;
        Steps(50);
        EXPECT_TRUE(_log.Contains(c.level, c.message)) << c.name;
        const glm::vec3 p = go->GetTransform()->Position();
        // The object starts at x 0, so being beyond 1 after a second counts as moving.
        EXPECT_EQ(p.x > 1.0f, c.moves) << c.name << " at x " << p.x;
        EXPECT_NEAR(p.y, 5.0f, 1e-4f) << c.name << " neither falls nor drifts";
        if (auto* rb = go->GetComponent<Rigidbody>()) {
            // The body in the Dynamic case has gravity off and would keep its height even
            // unconverted, so the height check alone would not show the conversion.
            EXPECT_TRUE(rb->IsKinematic()) << c.name;
        }
        // The next case is built at the same position, where a leftover collider would overlap it.
        GetWorld().DestroyImmediate(go);
    }
}

}  // namespace
}  // namespace Testing
