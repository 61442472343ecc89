// The navigation mesh and its agents on a small fixture: a 20 x 20 floor split by a wall from
// z = -6 to z = 6 at x = 0, so the way from one side to the other leads round an end of it.
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Reflection.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "support/TestTypes.h"
#include "support/TestWorld.h"

#include <DetourCrowd.h>

#include "engine/render/Camera.h"

using namespace Engine;
using Json = nlohmann::json;

namespace Testing {
namespace {

// Stands for the bots' barrier marker, which the game registers.
class NavTestBarrier : public Component {
    SANDBOX_REFLECT(NavTestBarrier);
};
// The component has no fields to describe, so the parameter is only marked as used. The tests need
// nothing but its type name.
SANDBOX_DESCRIBE(NavTestBarrier) { (void)t; }

// Both points lie on the floor's top, 10 m apart, and the straight line between them runs through
// the wall.
const glm::vec3 West{-5, 0, 0};
const glm::vec3 East{5, 0, 0};

// Extra components are added after the collider. The default is a null value, which the loop
// treats as an empty list.
Json Box(const std::string& name, glm::vec3 position, glm::vec3 size, bool isStatic = true, Json extra = {}) {
    Json components = Json::array({{{"type", "BoxCollider"}, {"_size", {size.x, size.y, size.z}}}});
    for (const Json& c : extra) components.push_back(c);
    return {{"name", name},
            {"static", isStatic},
            {"position", {position.x, position.y, position.z}},
            {"components", components}};
}

// The wall covers x from -0.25 to 0.25 and z from -6 to 6. The floor reaches to 10 on both sides,
// which leaves a gap of 4 m at each end of the wall.
Json FloorAndWall(Json wallExtra = {}, bool wallStatic = true) {
    return {{"name", "NavFixture"},
            {"objects", Json::array({Box("Floor", {0, -0.5f, 0}, {20, 1, 20}),
                                     Box("Wall", {0, 1.5f, 0}, {0.5f, 3, 12}, wallStatic, std::move(wallExtra))})}};
}

// Sums the straight pieces between neighbouring corners; an empty path or a single corner gives 0.
float PathLength(const std::vector<glm::vec3>& corners) {
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
    return length;
}

class Navigation : public TestWorld {
protected:
    NavSystem& Nav() const { return *GetWorld().Get<NavSystem>(); }

    // The level needs a "name", as a missing key may not be read from a const Json. A failed
    // assertion leaves only this helper; the test goes on with the failure recorded.
    void Load(const Json& level) { ASSERT_TRUE(SceneLoader::LoadLevelJson(GetWorld(), level, level["name"])); }

    // Settings come by value, so adding the type leaves the caller's object alone. Returns null
    // when the object could not be built, which callers check before they use the agent.
    NavMeshAgent* Agent(glm::vec3 at, Json settings = Json::object()) {
        settings["type"] = "NavMeshAgent";
        GameObject* go = Build("Walker", at, settings);
        return go ? go->GetComponent<NavMeshAgent>() : nullptr;
    }

    GameObject* Build(const std::string& name, glm::vec3 at, const Json& component) {
        const Json object = {
            {"name", name}, {"position", {at.x, at.y, at.z}}, {"components", Json::array({component})}};
        std::string error;
        GameObject* go = SceneLoader::BuildObject(GetWorld(), object, "nav fixture", error);
        // EXPECT, because the ASSERT macros return without a value and cannot stand in a function
        // that returns a pointer. The loader's error text explains the failure.
        EXPECT_NE(go, nullptr) << error;
        return go;
    }

    // Steps until the agent reaches the end of its path (at most `seconds`); false if it never does.
    bool WalkUntilArrived(NavMeshAgent* agent, float seconds) {
        // Steps before it asks, so an answer left from before the call does not count as an
        // arrival.
        for (int i = 0; i < static_cast<int>(seconds / Dt); ++i) {
            Step();
            if (agent->ReachedEndOfPath()) return true;
        }
        return false;
    }
};

TEST_F(Navigation, LevelLoadBakesAMeshWhosePathLeadsRoundTheWall) {
    Json level = FloorAndWall();
    level["objects"].push_back(
        {{"name", "Walker"}, {"position", {-5, 0, 0}}, {"components", Json::array({{{"type", "NavMeshAgent"}}})}});
    Load(level);
    ASSERT_TRUE(Nav().LastBake().ok) << Nav().LastBake().error;
    EXPECT_TRUE(GetWorld().Find("Walker")->GetComponent<NavMeshAgent>()->IsOnNavMesh())
        << "an agent of the level is placed once the level's mesh is baked";
    EXPECT_EQ(_log.Count(LogLevel::Warning), 0);
    EXPECT_TRUE(_log.Contains(LogLevel::Info, "Navigation: baking level 'NavFixture'"));
    EXPECT_TRUE(_log.Contains(LogLevel::Info, "Navigation: baked level 'NavFixture'"));

    std::vector<glm::vec3> corners;
    bool complete = false;
    ASSERT_TRUE(Nav().Mesh().FindPath(West, East, corners, &complete));
    EXPECT_TRUE(complete);
    EXPECT_NEAR(corners.front().x, West.x, 0.3f);
    EXPECT_NEAR(corners.back().x, East.x, 0.3f);
    float widest = 0;
    // Takes the distance from the middle, so it does not matter which end of the wall the path
    // chooses.
    for (const glm::vec3& c : corners) widest = std::max(widest, std::abs(c.z));
    EXPECT_GT(widest, 6.0f) << "the path turns round an end of the wall";
    // From 5 m beside the wall to its end at z = 6 is hypot(5, 6) = 7.81 m, and the same again on
    // the other side: 15.62 m. The half metre allows for start and end points shifted slightly on
    // the mesh.
    EXPECT_GT(PathLength(corners), 2.0f * std::hypot(5.0f, 6.0f) - 0.5f);

    glm::vec3 onMesh;
    // Searches around the wall's top face at y = 3, with a box too low to reach the floor.
    EXPECT_FALSE(Nav().Mesh().FindNearest({0, 3.0f, 0}, {0.1f, 0.5f, 0.1f}, onMesh))
        << "the wall's top is narrower than an agent and is no floor";
}

// A level's NavMeshBounds limits the bake to its box; a bad one is reported and the whole level
// is baked.
TEST_F(Navigation, NavMeshBoundsLimitTheBakeToTheirBox) {
    struct Case {
        const char* what;
        Json size;
        bool eastOnMesh;
    };
    // Centred on x = -5, a box 10 wide covers x from -10 to 0 and leaves East at x = 5 outside.
    // The second box has no height, so it is refused and the whole floor is baked, East included.
    // That is why eastOnMesh also says whether the error is expected.
    const Case cases[] = {
        {"the west half", {10, 10, 20}, false},
        {"no size", {10, 0, 20}, true},
    };
    for (const Case& c : cases) {
        // The cases share one log, so a message from the case before must not count for this one.
        _log.Clear();
        Json level = FloorAndWall();
        level["objects"].push_back({{"name", "Bounds"},
                                    {"position", {-5, 0, 0}},
                                    {"components", Json::array({{{"type", "NavMeshBounds"}, {"size", c.size}}})}});
        Load(level);
        ASSERT_TRUE(Nav().LastBake().ok) << c.what;
        glm::vec3 onMesh;
        EXPECT_TRUE(Nav().Mesh().FindNearest(West, {0.5f, 1, 0.5f}, onMesh)) << c.what;
        EXPECT_EQ(Nav().Mesh().FindNearest(East, {0.5f, 1, 0.5f}, onMesh), c.eastOnMesh) << c.what;
        EXPECT_EQ(_log.Contains(LogLevel::Error, "NavMeshBounds needs a finite centre and a size above 0"),
                  c.eastOnMesh)
            << c.what;
    }
}

// The tiles bake on several threads; the mesh must not depend on how many (the world hash of a
// run with bots rests on it).
TEST_F(Navigation, TheMeshIsTheSameOnOneThreadAndOnMany) {
    Load(FloorAndWall());
    auto outlines = [&](int threads) {
        // The settings belong to the nav system and hold for the Bake() below, which bakes the
        // level already loaded. The result lists the edges in mesh order, so a different order of
        // tiles fails the comparison too.
        Nav().bakeSettings.threads = threads;
        Nav().bakeSettings.tileSize = 16;  // many small tiles, so the threads interleave
        EXPECT_TRUE(Nav().Bake().ok);
        std::vector<float> out;
        Nav().Mesh().ForEachEdge([&](const glm::vec3& a, const glm::vec3& b) {
            out.insert(out.end(), {a.x, a.y, a.z, b.x, b.y, b.z});
        });
        return out;
    };
    const std::vector<float> one = outlines(1);
    // Read before the next call of outlines(), as LastBake() tells about the latest bake.
    EXPECT_GT(Nav().LastBake().tiles, 4);
    EXPECT_EQ(outlines(4), one);
    EXPECT_EQ(outlines(7), one);
}

// Stairs like the level's (0.25 m steps, 0.45 m apart) up to a deck: a cell on them has a step
// up and a step down among its neighbours, which must not make it a ledge.
TEST_F(Navigation, StairsOfTheLevelsStepsLeadUpToTheDeck) {
    Json objects = Json::array({Box("Floor", {0, -0.5f, 0}, {20, 1, 20})});
    constexpr int Steps = 12;
    // Step i has its top at 0.25 * (i + 1), so the first is 0.25 m above the floor and the twelfth
    // ends at 3 m, level with the deck. Being 0.5 deep and 0.45 apart, the steps overlap by 5 cm
    // and leave no gaps.
    for (int i = 0; i < Steps; ++i)
        objects.push_back(Box("Step" + std::to_string(i),
                              {0, 0.125f + 0.25f * static_cast<float>(i), 0.45f * static_cast<float>(i)},
                              {4, 0.25f, 0.5f}));
    const float deckTop = 0.25f * Steps;
    objects.push_back(Box("Deck", {0, deckTop - 0.5f, 0.45f * Steps + 2.0f}, {4, 1, 4}));
    Load({{"name", "Stairs"}, {"objects", objects}});
    ASSERT_TRUE(Nav().LastBake().ok);
    std::vector<glm::vec3> corners;
    bool complete = false;
    ASSERT_TRUE(Nav().Mesh().FindPath({0, 0, -4}, {0, deckTop, 0.45f * Steps + 2.0f}, corners, &complete));
    EXPECT_TRUE(complete);
    EXPECT_NEAR(corners.back().y, deckTop, 0.1f);
    // The ends are 11.4 m apart along z and 3 m in height, about 11.8 m in a straight line, so the
    // limit of 12 leaves hardly any room for a detour.
    EXPECT_LT(PathLength(corners), 12.0f) << "straight up the stairs, not round anything";
}

// Only static geometry shapes the mesh, and barriers (which bots meet and jump) stay out of it.
TEST_F(Navigation, MovingPropsAndBarriersDoNotCutTheMesh) {
    struct Case {
        const char* what;
        Json wallExtra;
        bool wallStatic;
        bool detour;
    };
    const Case cases[] = {
        {"a static wall", Json::array(), true, true},
        {"a prop that moves", Json::array({{{"type", "Rigidbody"}}}), false, false},
        {"a static wall that is not marked static", Json::array(), false, false},
        {"a barrier", Json::array({{{"type", "NavTestBarrier"}}}), true, false},
    };
    for (const Case& c : cases) {
        // Must be set before Load(), because loading the level bakes the mesh.
        Nav().ignoredComponents = {"NavTestBarrier"};
        Load(FloorAndWall(c.wallExtra, c.wallStatic));
        ASSERT_TRUE(Nav().LastBake().ok) << c.what;
        std::vector<glm::vec3> corners;
        ASSERT_TRUE(Nav().Mesh().FindPath(West, East, corners)) << c.what;
        // Straight through is about 10 m and round the wall more than 15 m, so 11 m separates the
        // two clearly.
        EXPECT_EQ(PathLength(corners) > 11.0f, c.detour) << c.what << ": length " << PathLength(corners);
    }
}

TEST_F(Navigation, AgentWalksRoundTheWallToItsDestination) {
    Load(FloorAndWall());
    NavMeshAgent* agent = Agent(West, {{"speed", 4.0f}, {"stoppingDistance", 0.2f}});
    ASSERT_NE(agent, nullptr);
    ASSERT_TRUE(agent->IsOnNavMesh());
    EXPECT_TRUE(agent->SetDestination(East));
    EXPECT_EQ(agent->Destination(), East);

    float fastest = 0, widest = 0;
    bool arrived = false;
    for (int i = 0; i < 10 * 60 && !arrived; ++i) {
        Step();
        const glm::vec3 p = agent->GetTransform()->Position();
        // Half the wall's thickness plus the agent's radius of 0.4. As long as the agent's centre
        // is within that distance of x = 0, it has to be beyond an end of the wall.
        if (std::abs(p.x) < 0.25f + 0.4f) {
            EXPECT_GT(std::abs(p.z), 6.0f) << "walked through the wall at frame " << i;
        }
        widest = std::max(widest, std::abs(p.z));
        fastest = std::max(fastest, glm::length(agent->Velocity()));
        arrived = agent->ReachedEndOfPath();
    }
    ASSERT_TRUE(arrived);
    EXPECT_GT(widest, 6.0f);
    // The agent may halt as soon as it is within its stopping distance of 0.2 m; 5 cm are added as
    // tolerance.
    EXPECT_LE(glm::distance(agent->GetTransform()->Position(), East), 0.2f + 0.05f);
    EXPECT_GT(fastest, 3.0f);
    EXPECT_LE(fastest, 4.0f + 1e-3f);
    EXPECT_EQ(agent->Destination(), East) << "reads back as set";
    EXPECT_EQ(_log.Count(LogLevel::Warning), 0);
}

// Unseen agents steer with the coarse search and without the path-shortening ray, and still
// walk round the wall; in view, or with no camera at all, they steer finely.
TEST_F(Navigation, AgentsNobodySeesSteerCoarselyAndStillArrive) {
    Load(FloorAndWall());
    NavMeshAgent* agent = Agent(West, {{"speed", 4.0f}, {"stoppingDistance", 0.2f}});
    ASSERT_NE(agent, nullptr);
    GameObject* eye = GetWorld().CreateObject("Eye");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    eye->GetTransform()->SetPosition({0, 5, -25});
    eye->GetTransform()->LookAt(glm::vec3(0));
    // The only agent in this world has index 0 in the crowd. Detour keeps its agents in a fixed
    // array, so the pointer shows the current parameters after later steps too.
    const dtCrowdAgent* crowdAgent = Nav().Crowd()->getAgent(0);
    // Type 0 is the fine avoidance setting; any other counts as coarse.
    auto coarse = [&] { return crowdAgent->params.obstacleAvoidanceType != 0; };
    // A dozen frames let the choice take effect without tying the test to the exact frame in which
    // it is made.
    Step(12);
    EXPECT_EQ(Nav().CoarseAgents(), 0);
    EXPECT_FALSE(coarse());
    EXPECT_TRUE(crowdAgent->params.updateFlags & DT_CROWD_OPTIMIZE_VIS);

    // From z = -25 the camera now looks towards z = -50, away from the floor and the agent behind
    // it.
    eye->GetTransform()->LookAt(glm::vec3(0, 5, -50));
    Step(12);
    EXPECT_EQ(Nav().CoarseAgents(), 1);
    EXPECT_TRUE(coarse());
    EXPECT_FALSE(crowdAgent->params.updateFlags & DT_CROWD_OPTIMIZE_VIS);
    EXPECT_TRUE(agent->SetDestination(East));
    EXPECT_TRUE(WalkUntilArrived(agent, 10.0f));
    EXPECT_LE(glm::distance(agent->GetTransform()->Position(), East), 0.25f);
    EXPECT_FLOAT_EQ(crowdAgent->params.maxSpeed, 4.0f) << "the agent's own settings stay";

    // An inactive camera leaves the scene with none, and then the agent must steer finely although
    // nobody sees it.
    eye->SetActive(false);
    Step(12);
    EXPECT_FALSE(coarse());
}

TEST_F(Navigation, AnAgentThatTurnsItsObjectFacesTheWayItWalks) {
    Load(FloorAndWall());
    NavMeshAgent* agent = Agent(West, {{"speed", 3.0f}, {"angularSpeed", 720.0f}, {"updateRotation", true}});
    ASSERT_NE(agent, nullptr);
    agent->SetDestination(East);
    float worst = 1.0f;
    for (int i = 0; i < 120; ++i) {
        Step();
        const glm::vec3 v = agent->Velocity();
        // The first frames are left out because the agent still has to turn from its initial
        // heading. Slow frames are skipped too: a velocity near zero has no clear direction and
        // cannot be normalized.
        if (i > 30 && glm::length(glm::vec3(v.x, 0, v.z)) > 1.0f)
            worst = std::min(worst, glm::dot(agent->GetTransform()->Forward(), glm::normalize(glm::vec3(v.x, 0, v.z))));
    }
    // A dot product of 0.9 allows about 26 degrees between heading and movement; walking backwards
    // would give -1.
    EXPECT_GT(worst, 0.9f) << "the object's forward axis leads, not its back";
}

TEST_F(Navigation, SwitchedOffAgentNeitherMovesNorSteersAndGoesOnWhenSwitchedOn) {
    Load(FloorAndWall());
    NavMeshAgent* agent = Agent(West);
    agent->SetDestination(East);
    Step(30);
    agent->SetEnabled(false);
    const glm::vec3 stoppedAt = agent->GetTransform()->Position();
    agent->GetTransform()->SetRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
    Step(60);
    // Compared exactly, without a tolerance: a switched-off agent must not write its position at
    // all.
    EXPECT_EQ(agent->GetTransform()->Position(), stoppedAt);
    EXPECT_EQ(agent->Velocity(), glm::vec3(0));
    EXPECT_FALSE(agent->IsOnNavMesh());

    agent->SetEnabled(true);
    EXPECT_TRUE(agent->IsOnNavMesh());
    // The destination outlasts the time off, so the agent walks on without being given it again.
    EXPECT_EQ(agent->Destination(), East);
    EXPECT_TRUE(WalkUntilArrived(agent, 10));
    EXPECT_LE(glm::distance(agent->GetTransform()->Position(), East), 0.1f);
}

TEST_F(Navigation, PathAgentStopsAtMaximumSpeedZeroAndReachesTheEndOfItsPath) {
    Load(FloorAndWall());
    // At z = 8 the way to the other side passes the wall's end at z = 6, so the path is a straight
    // 10 m.
    GameObject* boss = Build("Boss", {5, 0, 8}, {{"type", "NavPathAgent"}, {"maxSpeed", 3}});
    auto* agent = boss->GetComponent<NavPathAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->MaxSpeed(), 3.0f);
    agent->SetDestination({-5, 0, 8});
    // Set before the first step, so the boss has a path but has not started along it. Standing
    // still must not be taken for having arrived.
    agent->SetMaxSpeed(0);
    Step(60);
    EXPECT_NEAR(boss->GetTransform()->Position().x, 5.0f, 1e-3f);
    EXPECT_FALSE(agent->ReachedEndOfPath());
    agent->SetMaxSpeed(3);
    EXPECT_TRUE(WalkUntilArrived(agent, 10));
    // A new destination starts a new path.
    agent->SetDestination({5, 0, 8});
    // Asked without a step in between: setting the destination has to clear the old arrival at
    // once, or a caller would take the new path for finished.
    EXPECT_FALSE(agent->ReachedEndOfPath());
}

TEST_F(Navigation, LevelWithoutWalkableSurfaceLeavesAgentsWaiting) {
    // Only a pole, thinner than an agent: static geometry, but nothing to stand on.
    Load({{"name", "Poles"}, {"objects", Json::array({Box("Pole", {0, 2, 0}, {0.2f, 4, 0.2f})})}});
    EXPECT_FALSE(Nav().LastBake().ok);
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "Navigation: level 'Poles' has no navigation mesh"));
    NavMeshAgent* agent = Agent({0, 0, 3});
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
    // The call returned false, yet the destination is remembered and reads back.
    EXPECT_EQ(agent->Destination(), glm::vec3(1, 0, 1));
    Step(30);
    EXPECT_EQ(agent->GetTransform()->Position(), glm::vec3(0, 0, 3));
    EXPECT_EQ(_log.Count(LogLevel::Warning), 2) << "the level and the agent, each once";
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "the level has no navigation mesh; the agent waits"));
}

TEST_F(Navigation, AgentOffTheMeshWaitsUntilWarpedOntoIt) {
    Load(FloorAndWall());
    // The floor ends at 10 m from the middle, so this point is far outside the mesh.
    NavMeshAgent* agent = Agent({40, 0, 40});
    agent->SetDestination(East);
    Step(30);
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_EQ(agent->GetTransform()->Position(), glm::vec3(40, 0, 40));
    EXPECT_EQ(_log.Count(LogLevel::Warning), 1) << "said once, not every frame";
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "is off the navigation mesh; the agent waits"));

    // A warp to a point without mesh nearby is refused; the next one lands on the floor west of
    // the wall.
    EXPECT_FALSE(agent->Warp({60, 0, 0}));
    EXPECT_TRUE(agent->Warp({-5, 0, 5}));
    EXPECT_NEAR(agent->GetTransform()->Position().x, -5.0f, 1e-3f);
    EXPECT_TRUE(WalkUntilArrived(agent, 10)) << "keeps its destination across the warp";
    EXPECT_LE(glm::distance(agent->GetTransform()->Position(), East), 0.1f);
}

TEST_F(Navigation, DestinationOffTheMeshIsReportedAndTheAgentStandsStill) {
    Load(FloorAndWall());
    NavMeshAgent* agent = Agent(West);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(agent->SetDestination({40, 0, 40}));
    EXPECT_FALSE(agent->SetDestination({NAN, 0, 0}));
    // The two kinds of bad destination differ: a finite point off the mesh is kept as the
    // destination, while the non-finite one is dropped and leaves the earlier value in place.
    EXPECT_EQ(agent->Destination(), glm::vec3(40, 0, 40));
    Step(30);
    EXPECT_NEAR(glm::distance(agent->GetTransform()->Position(), West), 0.0f, 1e-3f);
    EXPECT_TRUE(agent->ReachedEndOfPath()) << "nowhere to go";
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "is off the navigation mesh; the agent stands still"));
    EXPECT_EQ(_log.Count(LogLevel::Warning), 2) << "the off-mesh point once, the non-finite one once";

    EXPECT_TRUE(agent->SetDestination(East)) << "a good destination after a bad one";
    EXPECT_TRUE(WalkUntilArrived(agent, 10));
}

TEST_F(Navigation, BadAgentSettingsAreReportedAndReplaced) {
    Load(FloorAndWall());
    // Both values are out of range. They are replaced by 3.5 and 0.4 rather than moved to the
    // nearest allowed value, which would be 0 and 0.01.
    NavMeshAgent* agent = Agent(West, {{"speed", -2.0f}, {"radius", 0.0f}});
    EXPECT_EQ(agent->Speed(), 3.5f);
    EXPECT_EQ(agent->Radius(), 0.4f);
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "speed must be a number from 0"));
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "radius must be a number from 0.01"));
    EXPECT_TRUE(agent->IsOnNavMesh());
}

}  // namespace

// Stands outside the unnamed namespace so that other files can call it, while the component type
// stays private to this one. It has to run before a level that names the type is loaded.
void RegisterNavTestTypes(Registry& r) { r.AddType<NavTestBarrier>("NavTestBarrier"); }

}  // namespace Testing
