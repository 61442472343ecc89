// A bot's ragdoll built on its own skeleton: frozen parts ride on the animated bones without
// collision, a physical ragdoll falls, moves the bones and comes to rest asleep, grabs reach the
// ragdoll, and the puppet player running into the bump body knocks the bot down.
#include <string>

#include "engine/anim/Humanoid.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/puppet/PuppetBuilder.h"
#include "game/Bots/BotBehaviour.h"
#include "game/Bots/BotHitRigidbody.h"
#include "game/Bots/BotRagdoll.h"
#include "game/Bots/BotRagdollPart.h"
#include "game/player/CharacterPuppet.h"
#include "support/TestWorld.h"

using namespace Engine;
using Bots::BotRagdoll;
using Bots::BotRagdollPart;

namespace {

// Bot() fills _ragdoll and _humanoid, which Bone() and most tests read straight away, so a test
// calls it before anything else. The tests then switch the ragdoll between two states: frozen,
// where the bones lead the bodies, and physical, where the bodies lead the bones.
class BotRagdollTest : public Testing::TestWorld {
protected:
    WorldOptions Options() const override {
        WorldOptions o;
        o.fixedDeltaTime = 0.02f;
        return o;
    }

    void SetUp() override {
        TestWorld::SetUp();
        GameObject* ground = GetWorld().CreateObject("Ground");
        // The slab is 1 thick and centred at -0.5, so its top lies at y = 0. The resting heights
        // checked below are measured from there.
        ground->GetTransform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
    }

    // A bot as its template has it (the ragdoll comes before the model, so it is created before
    // the Humanoid that owns the bones), after its first frame.
    GameObject* Bot(glm::vec3 at = {0, 0, 0}, bool firstFrame = true) {
        // Bump holds a body and a capsule of its own on the Bot layer, apart from the ragdoll's
        // parts. It is what the runner in the last test collides with.
        const Json j = {
            {"name", "Bot"},
            {"position", {at.x, at.y, at.z}},
            {"components",
             Json::array({{{"type", "BotBehaviour"}}, {{"type", "BotRagdoll"}, {"_buildFromRig", true}}})},
            {"children", Json::array({{{"name", "Model"}, {"components", Json::array({{{"type", "Humanoid"}}})}},
                                      {{"name", "Bump"},
                                       {"layer", "Bot"},
                                       {"position", {0, 1, 0}},
                                       {"components",
                                        Json::array({{{"type", "Rigidbody"}},
                                                     {{"type", "CapsuleCollider"}, {"_radius", 0.35}, {"_height", 1.8}},
                                                     {{"type", "BotHitRigidbody"}}})}}})}};
        std::string error;
        GameObject* go = SceneLoader::BuildObject(GetWorld(), j, "bot", error);
        // An ASSERT returns without a value, so it cannot be used in a function that returns a
        // pointer. A failed build therefore carries on from here, and the two lookups below guard
        // against null.
        EXPECT_NE(go, nullptr) << error;
        _ragdoll = go ? go->GetComponent<BotRagdoll>() : nullptr;
        _humanoid = go ? go->GetComponentInChildren<Humanoid>() : nullptr;
        // The parts are made during the first frame. Passing false hands back a bot whose
        // RagdollParts() are not there yet.
        if (firstFrame) Step();
        return go;
    }

    Transform* Bone(HumanBone bone) const { return _humanoid->Bone(bone); }

    // Each Bot() call overwrites both pointers, so with two bots in the world they refer to the
    // later one.
    BotRagdoll* _ragdoll = nullptr;
    Humanoid* _humanoid = nullptr;
};

TEST_F(BotRagdollTest, FrozenPartsRideOnTheBonesWithoutCollision) {
    Bot();
    ASSERT_NE(_ragdoll, nullptr);
    ASSERT_EQ(_ragdoll->RagdollParts().size(), static_cast<size_t>(PuppetBuilder::MuscleCount));
    const int ragdollLayer = LayerMask::NameToLayer("BotRagdoll");
    for (const auto& part : _ragdoll->RagdollParts()) {
        SCOPED_TRACE(part->GetTransform()->Path());
        EXPECT_EQ(part->Ragdoll(), _ragdoll);
        EXPECT_EQ(part->GetGameObject()->Layer(), ragdollLayer);
        ASSERT_NE(part->Body(), nullptr);
        EXPECT_TRUE(part->Body()->IsKinematic());
        EXPECT_FALSE(part->Body()->UseGravity());
        ASSERT_NE(part->Shape(), nullptr);
        // A disabled shape is what keeps a frozen part out of queries; the linecast at the end of
        // this test depends on it.
        EXPECT_FALSE(part->Shape()->IsActiveAndEnabled());
    }
    // The hand rides on the forearm's body: it is switched off with it.
    EXPECT_FALSE(Bone(HumanBone::LeftHand)->GetGameObject()->GetComponent<Collider>()->IsActiveAndEnabled());

    // The animation moves the skeleton; the bodies go with it and nothing on the line meets them.
    Bone(HumanBone::Hips)->SetLocalPosition(Bone(HumanBone::Hips)->LocalPosition() + glm::vec3(0.5f, 0, 0));
    // Shifting the hips carries the whole skeleton, while turning the upper arm moves only that
    // arm. A body that merely copied the hips' offset would be caught here.
    Bone(HumanBone::LeftUpperArm)->SetLocalRotation(Math::Euler(0, 0, 60));
    Step(3);
    for (const auto& part : _ragdoll->RagdollParts()) {
        SCOPED_TRACE(part->GetTransform()->Path());
        EXPECT_LT(glm::distance(part->Body()->Position(), part->GetTransform()->Position()), 1e-4f);
    }
    // The line passes through the chest from 2 units on one side to 2 on the other. The mask
    // leaves only the ragdoll's layer, so the bump capsule cannot be what it hits.
    const glm::vec3 chest = Bone(HumanBone::Chest)->Position();
    EXPECT_FALSE(
        Physics(GetWorld())
            .Linecast(chest + glm::vec3(0, 0, -2), chest + glm::vec3(0, 0, 2), LayerMask::GetMask({"BotRagdoll"})));
}

TEST_F(BotRagdollTest, PhysicalRagdollFallsMovesTheBonesAndFallsAsleep) {
    Bot({0, 0.3f, 0});
    Step();
    // The shin's length is taken before the fall and compared afterwards: a joint that gave way
    // would let the foot drift by more than 0.05.
    const float shin = glm::distance(Bone(HumanBone::LeftLowerLeg)->Position(), Bone(HumanBone::LeftFoot)->Position());
    _ragdoll->StartRagdoll();
    // No step runs between StartRagdoll() and these checks, so the switch to physical has to
    // happen inside the call.
    EXPECT_TRUE(_ragdoll->IsRagdollActive());
    for (const auto& part : _ragdoll->RagdollParts()) {
        EXPECT_FALSE(part->Body()->IsKinematic());
        EXPECT_TRUE(part->Shape()->IsActiveAndEnabled());
    }
    // A negative value means not yet at rest, and the loop stops at the first frame that is. At 60
    // frames a second the 300 frames are 5 s, longer than the 4 s allowed, so a ragdoll that
    // settles at 4.5 s fails with its time instead of as one that never rested.
    float slept = -1.0f;
    for (int frame = 1; frame <= 300 && slept < 0; ++frame) {
        Step();
        if (_ragdoll->IsAtRest()) slept = static_cast<float>(frame) * Dt;
    }
    ASSERT_GT(slept, 0.0f) << "the ragdoll never came to rest";
    EXPECT_LT(slept, 4.0f);
    // It lies on the ground, joints holding, and every bone is where its body is.
    EXPECT_LT(Bone(HumanBone::Chest)->Position().y, 0.5f);
    EXPECT_NEAR(glm::distance(Bone(HumanBone::LeftLowerLeg)->Position(), Bone(HumanBone::LeftFoot)->Position()), shin,
                0.05f);
    for (const auto& part : _ragdoll->RagdollParts()) {
        SCOPED_TRACE(part->GetTransform()->Path());
        EXPECT_TRUE(part->Body()->IsSleeping());
        EXPECT_GT(part->GetTransform()->Position().y, -0.05f);
        // Sleeping bodies must still agree with their bones, or the visible pose would differ from
        // what a shot can hit.
        EXPECT_LT(glm::distance(part->Body()->Position(), part->GetTransform()->Position()), 1e-4f);
    }
    // And it stays still.
    std::vector<glm::vec3> before;
    for (const auto& part : _ragdoll->RagdollParts()) before.push_back(part->GetTransform()->Position());
    RunFor(3.0f);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_LT(glm::distance(before[i], _ragdoll->RagdollParts()[i]->GetTransform()->Position()), 1e-4f);

    // A hit wakes it; it settles and sleeps again.
    _ragdoll->RagdollParts()[2]->Body()->AddForce({0, 300, 0}, ForceMode::Impulse);
    Step(3);
    EXPECT_FALSE(_ragdoll->IsAtRest());
    RunFor(5.0f);
    EXPECT_TRUE(_ragdoll->IsAtRest());
}

TEST_F(BotRagdollTest, DisableRagdollFreezesThePartsWhereTheyAre) {
    Bot();
    _ragdoll->StartRagdoll();
    // After 0.3 s the bodies are still collapsing. If the freeze left them any speed or gravity,
    // the hips would move during the half second that follows.
    RunFor(0.3f);
    _ragdoll->DisableRagdoll();
    EXPECT_FALSE(_ragdoll->IsRagdollActive());
    const glm::vec3 hips = Bone(HumanBone::Hips)->Position();
    RunFor(0.5f);
    EXPECT_LT(glm::distance(Bone(HumanBone::Hips)->Position(), hips), 1e-4f);
    for (const auto& part : _ragdoll->RagdollParts()) {
        EXPECT_TRUE(part->Body()->IsKinematic());
        EXPECT_FALSE(part->Shape()->IsActiveAndEnabled());
    }
}

TEST_F(BotRagdollTest, AKnockDownBeforeThePartsAreMadeDropsThemOnceTheyAre) {
    // With no first frame there are no parts to drop when StartRagdoll() is called. The request
    // has to be kept until the next Step() makes them, and they must then start out physical.
    Bot({0, 0, 0}, false);
    _ragdoll->StartRagdoll();
    Step();
    ASSERT_EQ(_ragdoll->RagdollParts().size(), static_cast<size_t>(PuppetBuilder::MuscleCount));
    for (const auto& part : _ragdoll->RagdollParts()) EXPECT_TRUE(part->IsPhysical());
}

TEST_F(BotRagdollTest, EveryPartsGrabReachesTheRagdollUntilItIsGone) {
    Bot();
    std::vector<bool> grabs;
    _ragdoll->OnGrabbed.Add([&](bool grabbed) { grabs.push_back(grabbed); });
    for (const auto& part : _ragdoll->RagdollParts()) part->Grab(true);
    _ragdoll->RagdollParts().back()->Grab(false);
    // One true from each part and a single false from the last give the part count plus one. The
    // exact size also rules out a grab reported twice.
    ASSERT_EQ(grabs.size(), _ragdoll->RagdollParts().size() + 1);
    EXPECT_FALSE(grabs.back());

    // The part is fetched first because the list cannot be read through _ragdoll once that is
    // destroyed. The part itself outlives the ragdoll, and its Grab() must then reach no listener,
    // so the count stays where it was.
    BotRagdollPart* part = _ragdoll->RagdollParts().front().Get();
    DestroyImmediate(_ragdoll);
    part->Grab(true);
    EXPECT_EQ(grabs.size(), static_cast<size_t>(PuppetBuilder::MuscleCount) + 1);
}

TEST_F(BotRagdollTest, ABotWithoutHumanoidIsReportedAndHasNoParts) {
    std::string error;
    GameObject* go = SceneLoader::BuildObject(
        GetWorld(), {{"name", "Bot"}, {"components", Json::array({{{"type", "BotRagdoll"}, {"_buildFromRig", true}}})}},
        "bot", error);
    ASSERT_NE(go, nullptr) << error;
    // The warning is expected straight after the build, before any frame has run.
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "no Humanoid"));
    EXPECT_TRUE(go->GetComponent<BotRagdoll>()->RagdollParts().empty());
    // Nothing is asserted after this: starting a ragdoll with no parts and stepping on must simply
    // not crash.
    go->GetComponent<BotRagdoll>()->StartRagdoll();
    Step(2);
}

// What runs into the bump body: only the puppet player's body knocks the bot down.
TEST_F(BotRagdollTest, OnlyThePuppetPlayerKnocksTheBotDownByRunningIntoIt) {
    // Both cases share one world and the first pair is never removed, so the second bot stands 10
    // units away, out of its reach.
    for (const bool isPlayer : {false, true}) {
        SCOPED_TRACE(isPlayer ? "puppet player" : "crate");
        GameObject* bot = Bot({isPlayer ? 10.0f : 0.0f, 0, 0});
        auto* behaviour = bot->GetComponent<Bots::BotBehaviour>();
        GameObject* runner = GetWorld().CreateObject("Runner");
        runner->GetTransform()->SetPosition(bot->GetTransform()->Position() + glm::vec3(0, 1, -2));
        runner->AddComponent<CapsuleCollider>()->SetHeight(1.8f);
        auto* body = runner->AddComponent<Rigidbody>();
        // The capsule must stay upright, or it could tip over on its way to the bot. At 4 units a
        // second it covers the 2 units between the two centres in half a second, well within the 1
        // s run.
        body->SetFreezeRotation(true);
        body->SetVelocity({0, 0, 4});
        // The component marks the runner as the player even while disabled, and disabled it does
        // not steer the body away from the velocity set above.
        if (isPlayer) runner->AddComponent<CharacterPuppet>()->SetEnabled(false);
        RunFor(1.0f);
        EXPECT_EQ(behaviour->IsActive(), !isPlayer);
    }
}

}  // namespace
