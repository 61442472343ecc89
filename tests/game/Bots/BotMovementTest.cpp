// How bots move and what tells them about obstacles: wander destinations, the heading, the
// smooth turn, the barrier volumes under real physics, and a bot wandering a baked level.
#include <set>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/Bots/AttentionPoint.h"
#include "game/Bots/AttentionPoints.h"
#include "game/Bots/BotRotation.h"
#include "tests/game/Bots/BotFixture.h"

using namespace Engine;
using Bots::AttentionPoints;
using Bots::BotBehaviour;
using Bots::BotMovement;
using State = Bots::BotStates::States;

namespace Testing {
namespace {

Json Point(const std::string& name, glm::vec3 at, bool active = true) {
    return {{"name", name},
            {"active", active},
            {"position", {at.x, at.y, at.z}},
            {"components", {{{"type", "AttentionPoint"}}}}};
}

Json PointSet(const std::vector<Json>& points) {
    return {{"name", "AttentionPoints"}, {"components", {{{"type", "AttentionPoints"}}}}, {"children", Json(points)}};
}

Json Box(const std::string& name, glm::vec3 at, glm::vec3 size, Json extra = Json::array(), bool isStatic = true) {
    Json components = Json::array({{{"type", "BoxCollider"}, {"_size", {size.x, size.y, size.z}}}});
    for (const Json& c : extra) components.push_back(c);
    return {{"name", name}, {"static", isStatic}, {"position", {at.x, at.y, at.z}}, {"components", components}};
}

class BotMoving : public BotWorld {};

// The set gathers the points active at its creation, is the World's set while enabled, and
// gives way when switched off.
TEST_F(BotMoving, AttentionPointsGatherTheActivePointsAndAreTheWorldsSet) {
    GameObject* set = Build(PointSet({Point("A", {1, 0, 0}), Point("Spare", {2, 0, 0}, false), Point("B", {3, 0, 0})}));
    auto* points = set->GetComponent<AttentionPoints>();
    ASSERT_EQ(points->Points().size(), 2u);
    EXPECT_EQ(points->Points()[1]->GetGameObject()->Name(), "B");
    EXPECT_EQ(AttentionPoints::Navigation(GetWorld()), points);
    World other;
    EXPECT_EQ(AttentionPoints::Navigation(other), nullptr) << "one set per World";

    GameObject* second = Build(PointSet({Point("C", {5, 0, 0})}));
    EXPECT_EQ(AttentionPoints::Navigation(GetWorld()), second->GetComponent<AttentionPoints>()) << "the newest set";
    set->SetActive(false);
    EXPECT_NE(AttentionPoints::Navigation(GetWorld()), nullptr) << "a set not in use gives nothing up";
    second->SetActive(false);
    EXPECT_EQ(AttentionPoints::Navigation(GetWorld()), nullptr);
    set->SetActive(true);
    EXPECT_EQ(AttentionPoints::Navigation(GetWorld()), points);
}

// Within 1 unit of its destination (1 itself included) a wandering bot picks a point; with one
// point only, that point every time.
TEST_F(BotMoving, WithinOneUnitOfItsDestinationABotPicksAnAttentionPoint) {
    Build(PointSet({Point("Only", {0, 0, 10})}));
    BotBehaviour* bot = MakeBot();
    Step();
    BotMovement* movement = bot->Movement();
    NavMeshAgent* agent = movement->Agent();
    EXPECT_EQ(agent->Destination(), glm::vec3(0, 0, 10)) << "a first destination on the first frame";
    struct Case {
        glm::vec3 destination;
        bool picks;
    };
    for (const Case c : {Case{{1.0f, 0, 0}, true}, Case{{0, 0, -0.5f}, true}, Case{{0, 1.01f, 0}, false}}) {
        agent->SetDestination(c.destination);
        movement->Move();
        EXPECT_EQ(agent->Destination(), c.picks ? glm::vec3(0, 0, 10) : c.destination) << c.destination.y;
    }
}

// A level without attention points leaves its walking bots standing, and says so once; they
// wander once a set appears.
TEST_F(BotMoving, WithoutAttentionPointsAWalkingBotStandsAndItIsSaidOnce) {
    BotBehaviour* first = MakeBot();
    BotBehaviour* second = MakeBot({3, 0, 0});
    first->States()->Stop(State::Walk);
    second->States()->Stop(State::Run);
    RunFor(1.0f);
    EXPECT_FALSE(first->Movement()->Agent()->HasDestination());
    int said = 0;
    for (const auto& line : _log.Lines()) said += line.text.find("no enabled AttentionPoints") != std::string::npos;
    EXPECT_EQ(said, 1);

    Build(PointSet({Point("Late", {0, 0, 8})}));
    Step();
    EXPECT_EQ(first->Movement()->Agent()->Destination(), glm::vec3(0, 0, 8)) << "a set that comes later is used";
}

// Each call turns a fraction dt * 5 of the remaining angle: at 60 frames a second about 8 %.
TEST_F(BotMoving, RotateClosesAFixedShareOfTheTurnEachFrame) {
    GameObject* go = GetWorld().CreateObject("Turner");
    auto* rotation = go->AddComponent<Bots::BotRotation>();
    const glm::vec3 east{1, 0, 0};
    float angle = Math::Angle(go->GetTransform()->Forward(), east);
    ASSERT_NEAR(angle, 90.0f, 1e-3f);
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        rotation->Rotate(east * 3.0f);
        const float now = Math::Angle(go->GetTransform()->Forward(), east);
        EXPECT_NEAR(now / angle, 1.0f - Dt * Bots::BotRotation::TurnRate, 1e-3f) << frame;
        angle = now;
    }
    EXPECT_LT(angle, 1.0f);
    EXPECT_NEAR(go->GetTransform()->Up().y, 1.0f, 1e-5f) << "it turns about the vertical only";
    const glm::quat before = go->GetTransform()->Rotation();
    rotation->Rotate({0, 0, 0});
    EXPECT_EQ(go->GetTransform()->Rotation(), before) << "no direction keeps the facing";
}

// A reversal picks the right, the left or the back, and walks the bot off that way when the
// level has a navigation mesh.
TEST_F(BotMoving, AReversalHeadsRightLeftOrBack) {
    Json level = {{"name", "Yard"}, {"objects", Json::array({Box("Floor", {0, -0.5f, 0}, {30, 1, 30})})}};
    const LoadResult loaded = SceneLoader::LoadLevelJson(GetWorld(), level, "Yard");
    ASSERT_TRUE(loaded) << loaded.error;
    BotBehaviour* bot = MakeBot();
    Step();
    BotMovement* movement = bot->Movement();
    std::set<std::tuple<int, int, int>> headings;
    for (int i = 0; i < 30; ++i) {
        movement->ReverseDirection();
        const glm::vec3 d = glm::round(movement->MoveDirection());
        headings.insert({static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.z)});
        const glm::vec3 to = movement->Agent()->Destination() - bot->GetTransform()->Position();
        EXPECT_NEAR(glm::dot(glm::normalize(glm::vec3(to.x, 0, to.z)), movement->MoveDirection()), 1.0f, 1e-3f);
    }
    EXPECT_EQ(headings, (std::set<std::tuple<int, int, int>>{{1, 0, 0}, {-1, 0, 0}, {0, 0, -1}}));
}

// The volumes under real physics: a barrier is known by the marker on the shape's object or
// above it, the player by its puppet; one state for any number of barriers.
TEST_F(BotMoving, BarrierVolumesReportBarriersAndThePlayer) {
    GameObject* volume = Build(Json::parse(R"({"name": "Legs", "components": [
        {"type": "Rigidbody", "_isKinematic": true},
        {"type": "BoxCollider", "_isTrigger": true, "_size": [1, 1, 1]},
        {"type": "BotBarrierChecker"}]})"),
                               {0, 0.5f, 0});
    auto* checker = volume->GetComponent<Bots::BotBarrierChecker>();
    int contacts = 0;
    int players = 0;
    checker->OnContacted.Add([&] { ++contacts; });
    checker->OnCharacterContacted.Add([&] { ++players; });
    Step(3);
    ASSERT_EQ(contacts, 0);

    // A barrier of its own shape, and one whose shape sits under the marked object.
    Json post = Box("Post", {0, 0.5f, 6}, {0.3f, 1, 0.3f}, Json::array({{{"type", "Barrier"}}}), false);
    Json fence = {{"name", "Fence"}, {"components", {{{"type", "Barrier"}}}}};
    fence["children"] = Json::array({Box("Plank", {0, 0, 0}, {2, 1, 0.2f}, Json::array(), false)});
    Build(post, {0, 0.5f, 6});
    Build(fence, {0, 0.5f, 9});
    Transform* plank = GetWorld().Find("Fence/Plank")->GetTransform();
    Transform* postAt = GetWorld().Find("Post")->GetTransform();
    Step(3);
    plank->SetPosition({0, 0.5f, 0});
    Step(3);
    EXPECT_EQ(contacts, 1) << "a shape under the barrier";
    EXPECT_TRUE(checker->IsContactedBarrier());
    postAt->SetPosition({0, 0.5f, 0.2f});
    Step(3);
    EXPECT_EQ(contacts, 1) << "a second barrier while one is inside raises nothing";
    plank->SetPosition({0, 0.5f, 9});
    Step(3);
    EXPECT_FALSE(checker->IsContactedBarrier()) << "one leaving clears it with the other still inside";

    // The player walking in on a barrier: both at once.
    postAt->SetPosition({0, 0.5f, 5});
    Step(3);
    GameObject* player = Build(Json::parse(R"({"name": "Player", "components": [
            {"type": "Rigidbody", "_isKinematic": true}, {"type": "BoxCollider", "_size": [0.5, 1, 0.5]},
            {"type": "CharacterPuppet"}, {"type": "Barrier"}]})"),
                               {0, 10, 0});
    Step(3);
    player->GetTransform()->SetPosition({0, 0.5f, 0});
    Step(3);
    EXPECT_EQ(players, 1);
    EXPECT_EQ(contacts, 2);

    // Switched off it hears no exit, so the flag it held stays.
    checker->Deactivate();
    player->GetTransform()->SetPosition({0, 10, 0});
    Step(3);
    checker->Activate();
    EXPECT_TRUE(checker->IsContactedBarrier());
}

// While down, the bot's object follows the lying hips a unit below them, under the floor. When
// the movement comes back it stands on the mesh at once: a knock-down in the same frame must not
// start the ragdoll under the ground.
TEST_F(BotMoving, BackFromTheRagdollTheBotStandsOnTheMeshAtOnce) {
    Json level = {{"name", "Yard"},
                  {"objects", {Box("Floor", {0, -0.5f, 0}, {30, 1, 30}), PointSet({Point("A", {8, 0, 0})})}}};
    const LoadResult loaded = SceneLoader::LoadLevelJson(GetWorld(), level, "Yard");
    ASSERT_TRUE(loaded) << loaded.error;
    BotBehaviour* brain = MakeBot();
    Step(5);
    brain->Movement()->Deactivate();
    brain->GetTransform()->SetPosition({2, -0.83f, 1});
    brain->Movement()->Activate();
    EXPECT_NEAR(brain->GetTransform()->Position().y, 0.0f, 0.05f);
    EXPECT_NEAR(brain->GetTransform()->Position().x, 2.0f, 0.05f);
}

// On a baked level a walking bot goes from attention point to attention point, facing the way
// it walks, and its step sounds and animation follow.
TEST_F(BotMoving, AWalkingBotWandersBetweenAttentionPointsOnTheMesh) {
    Json level = {
        {"name", "Yard"},
        {"objects",
         {Box("Floor", {0, -0.5f, 0}, {30, 1, 30}), PointSet({Point("A", {8, 0, 0}), Point("B", {-8, 0, 0})})}}};
    const LoadResult loaded = SceneLoader::LoadLevelJson(GetWorld(), level, "Yard");
    ASSERT_TRUE(loaded) << loaded.error;
    BotBehaviour* brain = MakeBot();
    Step();
    brain->States()->Stop(State::Run);
    std::set<float> reached;
    for (int i = 0; i < 60 * 30; ++i) {
        Step();
        const glm::vec3 p = brain->GetTransform()->Position();
        if (std::abs(p.x) > 7.0f) reached.insert(p.x > 0 ? 8.0f : -8.0f);
        const glm::vec3 v = brain->Movement()->Agent()->Velocity();
        if (glm::length(v) > 3.0f && i % 30 == 0) {
            EXPECT_GT(glm::dot(brain->GetTransform()->Forward(), glm::normalize(v)), 0.7f) << "faces where it runs";
        }
    }
    EXPECT_EQ(reached.size(), 2u) << "both points visited";
    EXPECT_NEAR(brain->Animator()->GetFloat("Movement"), 1.0f, 1e-3f);
    // The fixture's bot has no renderer, gun or voice (the ragdoll and attack say so); its brain
    // and movement are complete and must have nothing to say.
    for (const LogLine& l : _log.Lines()) {
        if (l.level != LogLevel::Warning) continue;
        for (const char* mine : {"BotBehaviour", "BotMovement", "BotStates", "AttentionPoints", "NavMeshAgent"}) {
            EXPECT_EQ(l.text.find(mine), std::string::npos) << l.text;
        }
    }
}

// Running through the level into a low barrier and then a tall one: the volumes (kinematic
// bodies, moved with the bot by its agent) meet them; the low one is jumped, the tall one turns
// the bot. The agent walks through barriers, so one is judged only if it is deep enough to be
// still under the legs 0.2 s later.
TEST_F(BotMoving, ARunningBotJumpsALowBarrierAndTurnsAtATallOne) {
    Json level = {{"name", "Yard"},
                  {"objects",
                   {Box("Floor", {0, -0.5f, 0}, {40, 1, 40}), PointSet({Point("Far", {0, 0, 15})}),
                    Box("Kerb", {0, 0.2f, 4}, {6, 0.4f, 1.5f}, Json::array({{{"type", "Barrier"}}})),
                    Box("Wall", {0, 1.0f, 10}, {6, 2.0f, 2.0f}, Json::array({{{"type", "Barrier"}}}))}}};
    const LoadResult loaded = SceneLoader::LoadLevelJson(GetWorld(), level, "Yard");
    ASSERT_TRUE(loaded) << loaded.error;
    Json object = BotJson();
    for (int volume : {0, 1})
        object["children"][volume]["components"].push_back({{"type", "Rigidbody"}, {"_isKinematic", true}});
    BotBehaviour* bot = MakeBot({0, 0, 0}, object);
    int jumps = 0;
    bot->Movement()->OnJump.Add([&] { ++jumps; });
    Step();
    bot->States()->Stop(State::Run);
    glm::vec3 heading = bot->Movement()->MoveDirection();
    bool turned = false;
    for (int i = 0; i < 60 * 8; ++i) {
        Step();
        turned = turned || bot->Movement()->MoveDirection() != heading;
    }
    EXPECT_EQ(jumps, 1) << "the kerb";
    EXPECT_TRUE(turned) << "the wall";
}

}  // namespace
}  // namespace Testing
