// The bots' ragdoll budget with the shipped bot templates: a corpse comes to rest asleep and
// wakes on every kind of contact (and sleeps again after a touch too light to count as motion),
// the World counts the ragdolls down, awake and asleep, and past the corpse cap the oldest
// corpses dissolve and go while the newer ones lie on. A knocked-down bot that lives is no corpse.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/Bots/BotBehaviour.h"
#include "game/Bots/BotHealth.h"
#include "game/Bots/BotRagdoll.h"
#include "game/Bots/BotRagdollPart.h"
#include "game/Bots/RagdollBudget.h"
#include "game/player/CharacterPuppet.h"
#include "game/ui/TouchHud.h"
#include "game/weapons/StaticExploder.h"
#include "support/TestWorld.h"

using namespace Engine;
using Bots::BotBehaviour;
using Bots::RagdollBudget;

namespace {

class RagdollBudgetTest : public Testing::TestWorld {
protected:
    WorldOptions Options() const override {
        WorldOptions o;
        o.fixedDeltaTime = 0.02f;
        return o;
    }

    void SetUp() override {
        TestWorld::SetUp();
        GameObject* ground = GetWorld().CreateObject("Ground");
        ground->SetStatic(true);
        ground->SetLayer(LayerMask::NameToLayer("Ground"));
        ground->GetTransform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
        std::string error;
        _proto = GetWorld().Assets().LoadTemplate("templates/bots/bot_grunt.json", error);
        ASSERT_NE(_proto, nullptr) << error;
    }

    BotBehaviour* Bot(glm::vec3 at) {
        GameObject* go = Instantiate(*_proto, at, glm::quat(1, 0, 0, 0));
        auto* bot = go->GetComponent<BotBehaviour>();
        EXPECT_NE(bot, nullptr);
        return bot;
    }

    // Killed and left to fall until its ragdoll sleeps.
    BotBehaviour* Corpse(glm::vec3 at) {
        BotBehaviour* bot = Bot(at);
        Step(2);
        bot->GetHealth()->Kill();
        // A light limb's jitter on its joints can hold the mean spin up for a few seconds.
        EXPECT_TRUE(SleepsWithin(bot, 6.0f)) << "the corpse never came to rest";
        return bot;
    }

    bool SleepsWithin(BotBehaviour* bot, float seconds) {
        for (float t = 0; t < seconds; t += Dt) {
            Step();
            if (bot->Ragdoll()->IsAsleep()) return true;
        }
        return false;
    }

    static Rigidbody* Chest(BotBehaviour* bot) {
        Rigidbody* best = nullptr;
        for (const auto& part : bot->Ragdoll()->RagdollParts())
            if (Rigidbody* rb = part->Body(); rb && (!best || rb->Mass() > best->Mass())) best = rb;
        return best;
    }

    RagdollBudget& Budget() { return RagdollBudget::Of(GetWorld()); }

    GameObject* _proto = nullptr;
};

TEST_F(RagdollBudgetTest, ACorpseSleepsAndTheBudgetCountsIt) {
    BotBehaviour* walker = Bot({6, 0, 0});
    BotBehaviour* dead = Corpse({0, 0, 0});
    ASSERT_TRUE(dead->IsDead());
    for (const auto& part : dead->Ragdoll()->RagdollParts()) EXPECT_TRUE(part->Body()->IsSleeping());
    const Bots::RagdollBudgetCounts c = Budget().Count();
    EXPECT_EQ(c.down, 1) << "the walker's frozen ragdoll is not down";
    EXPECT_EQ(c.asleep, 1);
    EXPECT_EQ(c.awake, 0);
    EXPECT_EQ(c.corpses, 1);
    EXPECT_EQ(c.fading, 0);
    EXPECT_FALSE(walker->IsDead());
}

// Each way a lying body is touched in play wakes it and moves it; then it settles and sleeps
// again. A fresh corpse for each, well inside its ten seconds.
TEST_F(RagdollBudgetTest, ASleepingCorpseWakesOnEveryContactAndSleepsAgain) {
    struct Contact {
        const char* name;
        std::function<void(const glm::vec3& chest)> touch;
    };
    const std::vector<Contact> contacts = {
        {"a shot",
         [&](const glm::vec3& chest) {
             RaycastHit hit;
             ASSERT_TRUE(
                 Physics(GetWorld())
                     .Raycast(chest + glm::vec3(0, 2, 0), {0, -1, 0}, hit, 5.0f, LayerMask::GetMask({"BotRagdoll"})));
             ASSERT_NE(hit.rigidbody, nullptr);
             hit.rigidbody->AddForceAtPosition({0, 0, 40}, hit.point, ForceMode::Impulse);
         }},
        {"a bump by the player",
         [&](const glm::vec3& chest) {
             GameObject* player = GetWorld().CreateObject("Player");
             player->SetLayer(LayerMask::NameToLayer("Player"));
             player->AddComponent<CharacterPuppet>();
             player->GetTransform()->SetPosition({chest.x - 1.5f, 1.0f, chest.z});
             player->AddComponent<CapsuleCollider>();
             auto* body = player->AddComponent<Rigidbody>();
             body->SetMass(70);
             body->SetConstraints(RigidbodyConstraints::FreezeRotation);
             Step();  // a body joins the simulation at the next step, and takes its velocity from then
             body->SetVelocity({4, 0, 0});
             Destroy(player, 0.6f);
         }},
        {"a thrown prop",
         [&](const glm::vec3& chest) {
             GameObject* crate = GetWorld().CreateObject("Crate");
             crate->GetTransform()->SetPosition(chest + glm::vec3(0, 1.0f, -1.5f));
             crate->AddComponent<BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
             auto* body = crate->AddComponent<Rigidbody>();
             body->SetMass(5);
             Step();
             body->SetVelocity({0, 0, 6});
             Destroy(crate, 0.6f);
         }},
        {"an explosion",
         [&](const glm::vec3& chest) {
             StaticExploder::ExplodeInPostiton(GetWorld(), chest + glm::vec3(1, 0, 0), 4.0f, LayerMask::Everything(),
                                               30.0f, 0);
         }},
    };
    float x = 0.0f;
    for (const Contact& contact : contacts) {
        SCOPED_TRACE(contact.name);
        BotBehaviour* bot = Corpse({x, 0, 0});
        bot->StopAllRoutines();  // it lies on past its ten seconds, however long the settling takes
        x += 12.0f;
        std::vector<glm::vec3> before;
        for (const auto& part : bot->Ragdoll()->RagdollParts()) before.push_back(part->Body()->Position());
        contact.touch(Chest(bot)->Position());
        bool woke = false;
        for (int i = 0; i < 40 && !woke; ++i) {
            Step();
            woke = !bot->Ragdoll()->IsAsleep();
        }
        EXPECT_TRUE(woke);
        EXPECT_EQ(Budget().Count().awake, 1);
        EXPECT_TRUE(SleepsWithin(bot, 6.0f)) << "it never slept again";
        float moved = 0.0f;
        for (size_t i = 0; i < before.size(); ++i)
            moved = std::max(moved, glm::distance(before[i], bot->Ragdoll()->RagdollParts()[i]->Body()->Position()));
        EXPECT_GT(moved, 0.02f) << "the contact did not move it";
    }
}

// A touch so light the bodies barely move (a prop coming to rest against a corpse) wakes them
// all the same; the ragdoll must not lie awake for good.
TEST_F(RagdollBudgetTest, ALightTouchThatWakesTheBodiesLetsThemSleepAgain) {
    BotBehaviour* bot = Corpse({0, 0, 0});
    Chest(bot)->WakeUp();
    Step();
    EXPECT_FALSE(bot->Ragdoll()->IsAsleep());
    EXPECT_TRUE(SleepsWithin(bot, 6.0f));
    for (const auto& part : bot->Ragdoll()->RagdollParts()) EXPECT_TRUE(part->Body()->IsSleeping());
}

// A crate left lying on a corpse shares its island in the physics: each would keep waking the
// other. The corpse sleeps again, and the crate with it.
TEST_F(RagdollBudgetTest, ACorpseSleepsWithAPropLyingOnIt) {
    BotBehaviour* bot = Corpse({0, 0, 0});
    bot->StopAllRoutines();
    GameObject* crate = GetWorld().CreateObject("Crate");
    crate->SetLayer(LayerMask::NameToLayer("Prop"));
    crate->GetTransform()->SetPosition(Chest(bot)->Position() + glm::vec3(0, 0.4f, 0));
    crate->AddComponent<BoxCollider>()->SetSize({0.5f, 0.3f, 0.5f});
    auto* body = crate->AddComponent<Rigidbody>();
    body->SetMass(8);
    Step(30);
    EXPECT_FALSE(bot->Ragdoll()->IsAsleep()) << "the crate landing woke it";
    EXPECT_TRUE(SleepsWithin(bot, 6.0f));
    RunFor(2.0f);
    EXPECT_TRUE(bot->Ragdoll()->IsAsleep()) << "the crate woke it again";
    EXPECT_TRUE(body->IsSleeping());
}

TEST_F(RagdollBudgetTest, AKnockedDownBotIsDownButNoCorpse) {
    BotBehaviour* bot = Bot({0, 0, 0});
    Step(2);
    EXPECT_EQ(Budget().Count().down, 0);
    bot->DeactivateWithRagdollTime(3.0f);
    Step();
    Bots::RagdollBudgetCounts c = Budget().Count();
    EXPECT_EQ(c.down, 1);
    EXPECT_EQ(c.awake, 1);
    EXPECT_EQ(c.corpses, 0);
    RunFor(3.1f);
    c = Budget().Count();
    EXPECT_EQ(c.down, 0) << "it stood up";
    EXPECT_EQ(c.corpses, 0);
}

// Past the cap the oldest corpses dissolve on their own copies of the materials, then go
// through the usual removal; the newer ones lie on until their own time.
TEST_F(RagdollBudgetTest, PastTheCapTheOldestCorpsesFadeAndGo) {
    Budget().SetCorpseCap(3);
    std::vector<BotBehaviour*> bots;
    for (int i = 0; i < 5; ++i) bots.push_back(Bot({3.0f * static_cast<float>(i), 0, 0}));
    Step(2);
    Renderer* firstBody = bots[0]->GetComponentInChildren<Renderer>();
    ASSERT_NE(firstBody, nullptr);
    const auto shared = bots[4]->GetComponentInChildren<Renderer>()->SharedMaterials();
    std::vector<Ref<GameObject>> objects;
    for (BotBehaviour* bot : bots) {
        objects.emplace_back(bot->GetGameObject());
        bot->GetHealth()->Kill();
        Step(3);
    }
    EXPECT_TRUE(bots[0]->IsLeaving());
    EXPECT_TRUE(bots[1]->IsLeaving());
    for (int i = 2; i < 5; ++i) EXPECT_FALSE(bots[static_cast<size_t>(i)]->IsLeaving()) << i;
    Bots::RagdollBudgetCounts c = Budget().Count();
    EXPECT_EQ(c.corpses, 5);
    EXPECT_EQ(c.fading, 2);
    EXPECT_EQ(c.cap, 3);

    // Half way through its fade the first body is half dissolved, on its own materials.
    RunFor(BotBehaviour::FadeSeconds * 0.5f - 0.05f);
    ASSERT_TRUE(objects[0]);
    ASSERT_FALSE(firstBody->Materials().empty());
    for (const auto& m : firstBody->Materials()) {
        EXPECT_EQ(m->ShaderName(), "Dissolve");
        EXPECT_GT(m->GetFloat("_Dissolve"), 0.2f);
        EXPECT_LT(m->GetFloat("_Dissolve"), 0.8f);
    }
    for (const auto& m : shared) EXPECT_NE(m->ShaderName(), "Dissolve") << "another bot's look changed";

    RunFor(BotBehaviour::FadeSeconds);
    EXPECT_FALSE(objects[0]);
    EXPECT_FALSE(objects[1]);
    for (size_t i = 2; i < 5; ++i) EXPECT_TRUE(objects[i]) << i;
    c = Budget().Count();
    EXPECT_EQ(c.corpses, 3);
    EXPECT_EQ(c.fading, 0);
    EXPECT_EQ(c.down, 3);

    // The rest go at their usual time, ten seconds after their deaths, and nothing is left.
    RunFor(BotBehaviour::RemoveDelay);
    for (const auto& o : objects) EXPECT_FALSE(o);
    c = Budget().Count();
    EXPECT_EQ(c.corpses, 0);
    EXPECT_EQ(c.down, 0);
}

TEST_F(RagdollBudgetTest, LoweringTheCapFadesTheExcessAtOnceAndBadCapsAreClamped) {
    for (int i = 0; i < 4; ++i) {
        BotBehaviour* bot = Bot({3.0f * static_cast<float>(i), 0, 0});
        Step(2);
        bot->GetHealth()->Kill();
    }
    Step();
    EXPECT_EQ(Budget().Count().fading, 0) << "four lie well under the desktop cap";
    Budget().SetCorpseCap(1);
    EXPECT_EQ(Budget().Count().fading, 3);
    const std::vector<Ref<BotBehaviour>>& corpses = Budget().Corpses();
    ASSERT_EQ(corpses.size(), 4u);
    EXPECT_FALSE(corpses.back()->IsLeaving()) << "the newest death stays";

    _log.Clear();
    Budget().SetCorpseCap(0);
    EXPECT_EQ(Budget().CorpseCap(), 1);
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "out of range"));
    Budget().SetCorpseCap(RagdollBudget::MaxCorpseCap + 1);
    EXPECT_EQ(Budget().CorpseCap(), RagdollBudget::MaxCorpseCap);
}

TEST_F(RagdollBudgetTest, TheDefaultCapFollowsTheDeviceAndEachWorldHasItsOwn) {
    EXPECT_EQ(Budget().CorpseCap(), RagdollBudget::DesktopCorpseCap);
    TouchSettings::Of(GetWorld()).touchFirst = true;
    EXPECT_EQ(Budget().CorpseCap(), RagdollBudget::PhoneCorpseCap);
    EXPECT_LT(RagdollBudget::PhoneCorpseCap, RagdollBudget::DesktopCorpseCap);

    World other;
    RagdollBudget::Of(other).SetCorpseCap(5);
    EXPECT_EQ(RagdollBudget::Of(other).CorpseCap(), 5);
    EXPECT_EQ(Budget().CorpseCap(), RagdollBudget::PhoneCorpseCap);
}

}  // namespace
