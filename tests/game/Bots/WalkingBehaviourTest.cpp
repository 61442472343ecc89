// The background walker: it strolls between its points on the navigation mesh, and its walk
// blend follows its speed.
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationLayer.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Blend1DState.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/Bots/WalkingBehaviour.h"
#include "support/TestWorld.h"

using namespace Engine;
using Json = nlohmann::json;

namespace Testing {
namespace {

class Walker : public TestWorld {
protected:
    // A floor with a bench (where the walker starts) and a fountain 10 units away.
    GameObject* Load(const Json& walker) {
        Json level = Json::parse(R"({"name": "Park", "objects": [
            {"name": "Floor", "static": true, "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "_size": [30, 1, 30]}]},
            {"name": "Bench", "position": [0, 0, 0]},
            {"name": "Fountain", "position": [10, 0, 0]}]})");
        level["objects"].push_back(walker);
        const LoadResult loaded = SceneLoader::LoadLevelJson(GetWorld(), level, "Park");
        EXPECT_TRUE(loaded) << loaded.error;
        return GetWorld().Find("Walker");
    }

    static Json WalkerJson(Json targets) {
        Json walker = Json::parse(R"({"name": "Walker", "components": [
            {"type": "NavMeshAgent", "acceleration": 50},
            {"type": "AnimationPlayer"},
            {"type": "WalkingBehaviour", "_maxSpeed": 3, "_walkSpeed": 1.5,
             "_walkTransition": {"children": [{"clip": {"asset": "clips/bot/idle.anim"}, "threshold": 0},
                                              {"clip": {"asset": "clips/bot/walk.anim"}, "threshold": 1}]}}]})");
        walker["components"][2]["_possibleTargets"] = std::move(targets);
        return walker;
    }
};

// Picking the bench it stands on, it has arrived at once and picks again next frame, so it soon
// heads for the fountain. Its blend follows its speed relative to the top speed.
TEST_F(Walker, PicksAgainAtItsPointAndBlendsByRelativeSpeed) {
    GameObject* go = Load(WalkerJson({{{"ref", "Bench"}}, {{"ref", "Fountain"}}}));
    ASSERT_NE(go, nullptr);
    auto* agent = go->GetComponent<NavMeshAgent>();
    EXPECT_TRUE(agent->Speed() == 3.0f || agent->Speed() == 1.5f) << agent->Speed();
    float farthest = 0.0f;
    bool blended = false;
    for (int i = 0; i < 60 * 12; ++i) {
        Step();
        farthest = std::max(farthest, go->GetTransform()->Position().x);
        auto* blend = dynamic_cast<Blend1DState*>(go->GetComponent<AnimationPlayer>()->Layer(0).CurrentState());
        ASSERT_NE(blend, nullptr) << "the walk blend plays on layer 0";
        const float relative = glm::length(agent->Velocity()) / 3.0f;
        if (relative > 0.4f && std::abs(blend->Parameter() - relative) < 0.05f) blended = true;
    }
    EXPECT_GT(farthest, 9.0f) << "it walked to the fountain";
    EXPECT_TRUE(blended);
    EXPECT_EQ(_log.Count(LogLevel::Warning), 0);
}

// A walker given no points, or no clips, says so once and stands.
TEST_F(Walker, AWalkerWithoutPointsOrClipsSaysSoAndStands) {
    Json walker = WalkerJson(Json::array());
    walker["components"][2]["_walkTransition"] = Json::object();
    GameObject* go = Load(walker);
    ASSERT_NE(go, nullptr);
    RunFor(1.0f);
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "field _possibleTargets is empty"));
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "field _walkTransition holds no clips"));
    EXPECT_EQ(_log.Count(LogLevel::Warning), 2) << "once each";
    EXPECT_LT(glm::distance(go->GetTransform()->Position(), glm::vec3(0, 0, 0)), 0.01f);
}

}  // namespace
}  // namespace Testing
