// An aggressive bot's shots: the aim-hold-fire cycle, the line from the gun to the target that
// decides the hit (water and barriers stop it, the tracer still flies), 100 damage with blood
// only on a survivor, and a weapon model that fires for show only.
#include <set>
#include <string>
#include <vector>

#include "engine/core/SceneLoader.h"
#include "engine/render/ParticleSystem.h"
#include "game/Bots/BotAggression.h"
#include "game/Bots/BotWeapons.h"
#include "game/player/Health.h"
#include "game/weapons/AbstractWeapon.h"
#include "game/weapons/ShootTracer.h"
#include "support/TestWorld.h"

using namespace Engine;
using Bots::BotAggression;

namespace {

// The brain's part: every frame the bot stands and aims.
class Aimer : public Behaviour {
public:
    // Must be set right after the component is added, before the next frame, because OnUpdate uses
    // it without a check.
    BotAggression* aggression = nullptr;
    void OnUpdate() override { aggression->PrepareToShoot(); }
};

// Builds a bot with its gun at height 1.5 and one weapon model, and notes the frame number of
// every shot and of every finished aim. A test picks a target with Victim or SetTarget, then
// either aims for good with Aim or takes a single shot with FireOnce.
class BotAggressionTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Step();
        // The bot itself stands in for _weapon through the ref ".", since BotWeapons sits on the
        // same object. Tracer and Blood are inactive templates. The pistol has its own _damage of
        // 10, so if its shot also hurt the victim, the health would be off from the steps of 100
        // the tests expect.
        const Json j = {
            {"name", "Bot"},
            {"components", Json::array({{{"type", "BotAggression"},
                                         {"_gunPosition", {{"ref", "Gun"}}},
                                         {"_aim", {{"ref", "Gun"}}},
                                         {"_weapon", {{"ref", "."}}},
                                         {"_tracer", {{"ref", "Tracer"}}},
                                         {"_bloodEffect", {{"ref", "Blood"}}}},
                                        {{"type", "BotWeapons"}, {"_weapons", Json::array({{{"ref", "Pistol"}}})}}})},
            {"children",
             Json::array(
                 {{{"name", "Gun"}, {"position", {0, 1.5, 0}}},
                  // The bot's own bump body: the line starts inside it and must not stop there.
                  {{"name", "Bump"},
                   {"position", {0, 1.2, 0}},
                   {"components", Json::array({{{"type", "BoxCollider"}}})}},
                  {{"name", "Tracer"}, {"active", false}, {"components", Json::array({{{"type", "ShootTracer"}}})}},
                  {{"name", "Blood"},
                   {"active", false},
                   {"components", Json::array({{{"type", "ParticleSystem"}, {"playOnAwake", false}}})}},
                  {{"name", "Pistol"},
                   {"active", false},
                   {"position", {0, 1.5, 0.3}},
                   {"components", Json::array({{{"type", "HitscanWeapon"},
                                                {"AimTransform", {{"ref", "Pistol/Muzzle"}}},
                                                {"_damage", 10},
                                                {"_shotDelay", 0.1}}})},
                   {"children", Json::array({{{"name", "Muzzle"}}})}}})}};
        _bot = Build(j);
        _aggression = _bot->GetComponent<BotAggression>();
        AbstractWeapon* weapon = _bot->GetComponent<Bots::BotWeapons>()->CurrentWeapon();
        ASSERT_NE(weapon, nullptr);
        // Frame numbers are kept instead of times, so the tests can compare intervals as whole
        // frames.
        weapon->OnShoot.Add(
            [this](glm::vec3, glm::quat) { _shotFrames.push_back(GetWorld().GetClock().FrameCount()); });
        _aggression->OnShootPreparing.Add([this] { _preparedFrames.push_back(GetWorld().GetClock().FrameCount()); });
    }

    // A failed build is reported with the loader's message but does not end the test, and null is
    // returned.
    GameObject* Build(const Json& j) {
        std::string error;
        GameObject* go = SceneLoader::BuildObject(GetWorld(), j, "test", error);
        EXPECT_NE(go, nullptr) << error;
        return go;
    }

    // What the bot shoots at, 10 units ahead.
    Health* Victim(int hp) {
        // The box is 1 deep and centred at z = 10, so its near face, where the line ends, is at 10
        // - 0.5 = 9.5.
        GameObject* go =
            Build({{"name", "Victim"},
                   {"position", {0, 1.5, 10}},
                   {"components",
                    Json::array({{{"type", "BoxCollider"}, {"_size", {1, 2, 1}}}, {{"type", "Health"}, {"HP", hp}}})}});
        // The new victim becomes the target at once, so each call also turns the bot away from the
        // previous one.
        _aggression->SetTarget(go->GetTransform());
        return go->GetComponent<Health>();
    }

    // The Aimer stays on the bot, so the cycle of aiming, holding and firing repeats for as long
    // as the test steps.
    void Aim() { _bot->AddComponent<Aimer>()->aggression = _aggression; }
    // Aims, holds and fires once, then stops aiming.
    void FireOnce() {
        auto* aimer = _bot->AddComponent<Aimer>();
        aimer->aggression = _aggression;
        while (!_aggression->IsShootPrepared()) Step();
        // Removed at once and not at the end of a frame, so no further PrepareToShoot call can
        // start a second cycle. The shot already prepared still goes off when the hold is over.
        DestroyImmediate(aimer);
        // The small extra time makes sure that the frame of the shot lies inside the run.
        RunFor(BotAggression::HoldSeconds + 0.05f);
    }
    // The inactive template under the bot is not counted: a test below expects 0 although the
    // template is there. The same holds for Bloods.
    int Tracers() const { return static_cast<int>(GetWorld().FindObjectsOfType<ShootTracer>().size()); }
    std::vector<ParticleSystem*> Bloods() const { return GetWorld().FindObjectsOfType<ParticleSystem>(); }

    GameObject* _bot = nullptr;
    BotAggression* _aggression = nullptr;
    std::vector<int64_t> _shotFrames, _preparedFrames;
};

TEST_F(BotAggressionTest, AimsASecondHoldsHalfASecondAndFiresEveryOneAndAHalf) {
    Health* victim = Victim(1000);
    const int64_t start = GetWorld().GetClock().FrameCount();
    Aim();
    // One frame short of a second: the bot is already in its shooting position, but the aim is not
    // finished.
    Step(59);
    EXPECT_TRUE(_aggression->InShootingPosition());
    EXPECT_TRUE(_preparedFrames.empty());
    Step();  // the 60th frame of aiming: one second
    ASSERT_EQ(_preparedFrames.size(), 1u);
    EXPECT_EQ(_preparedFrames[0], start + 60);
    EXPECT_TRUE(_aggression->IsShootPrepared());
    EXPECT_TRUE(_aggression->InShootingPosition());
    // The hold of half a second is 30 frames, so after 29 nothing may have been fired.
    Step(29);
    EXPECT_TRUE(_shotFrames.empty());
    // Two frames leave room for the shot to fall on the 30th or the 31st.
    Step(2);
    ASSERT_EQ(_shotFrames.size(), 1u);
    EXPECT_EQ(victim->HP(), 900);  // the line's 100; the gun itself fires for show
    // A cycle is 60 frames of aiming and 30 of holding, 90 in all. Three seconds are 180 frames,
    // so two more shots follow and the health drops from 900 to 700.
    RunFor(3.0f);
    ASSERT_EQ(_shotFrames.size(), 3u);
    // One frame of difference either way is allowed between shots.
    for (size_t i = 1; i < _shotFrames.size(); ++i) EXPECT_NEAR(_shotFrames[i] - _shotFrames[i - 1], 90, 1);
    EXPECT_EQ(victim->HP(), 700);
}

// What lies on the line between the gun and the target.
TEST_F(BotAggressionTest, WaterBarriersAndWallsStopTheDamageButNotTheTracer) {
    struct Case {
        const char* name;
        Json blocker;  // components of a wall halfway, or null
        int damage;
        int bloods;
    };
    // At z = 5 and height 1.5 this box lies across the line from the gun to the victim.
    const Json wall = {{"type", "BoxCollider"}, {"_size", {3, 3, 0.2}}};
    // The same box as the wall, so a different outcome can only come from its being a trigger.
    Json trigger = wall;
    trigger["_isTrigger"] = true;
    const std::vector<Case> cases = {
        {"open line", nullptr, 100, 1},
        {"water", Json::array({trigger}), 0, 0},
        {"barrier", Json::array({wall, {{"type", "Barrier"}}}), 0, 0},
        {"wall", Json::array({wall}), 0, 0},
        {"a trigger that is not water", Json::array({trigger}), 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With 250 health the victim survives a hit of 100, which is needed for blood to show.
        Health* victim = Victim(250);
        GameObject* blocker = nullptr;
        if (!c.blocker.is_null()) {
            Json j = {{"name", "Blocker"}, {"position", {0, 1.5, 5}}, {"components", c.blocker}};
            // The layer is all that separates water from the last case, which uses the same
            // trigger. It is chosen by the case's name, so renaming the case would drop the layer.
            if (std::string(c.name) == "water") j["layer"] = "Water";
            blocker = Build(j);
        }
        const int tracersBefore = Tracers();
        // Blood from an earlier case may still be there, so only the increase is compared.
        const size_t bloodsBefore = Bloods().size();
        FireOnce();
        EXPECT_EQ(victim->HP(), 250 - c.damage);
        // One tracer is expected in every case, also where the shot does no damage.
        EXPECT_EQ(Tracers(), tracersBefore + 1);
        ASSERT_EQ(Bloods().size(), bloodsBefore + static_cast<size_t>(c.bloods));
        if (c.bloods > 0) {
            // The blood belongs where the line enters the victim's box, at z = 9.5, and not at the
            // victim's centre at z = 10.
            EXPECT_LT(glm::distance(Bloods().back()->GetTransform()->Position(), {0, 1.5f, 9.5f}), 1e-3f);
        }
        // Both have to go, or they would stand in the line of the next case.
        Destroy(victim->GetGameObject());
        if (blocker) Destroy(blocker);
        RunFor(ShootTracer::LifeTime + 0.1f);  // the tracer is gone before the next case counts
    }
}

TEST_F(BotAggressionTest, AHitThatLeavesExactlyNoHealthShowsNoBlood) {
    // Exactly the damage of one shot: 100 - 100 = 0 counts as dead, and blood is shown only on a
    // survivor.
    Health* victim = Victim(100);
    FireOnce();
    EXPECT_EQ(victim->HP(), 0);
    EXPECT_TRUE(victim->IsDead());
    EXPECT_TRUE(Bloods().empty());
}

TEST_F(BotAggressionTest, ALineThatMeetsNothingShowsNoTracer) {
    // A bare object without a collider, so there is a target to aim at but nothing for the line to
    // hit.
    GameObject* air = GetWorld().CreateObject("Air");
    air->GetTransform()->SetPosition({0, 1.5f, 10});
    _aggression->SetTarget(air->GetTransform());
    FireOnce();
    EXPECT_EQ(_shotFrames.size(), 1u);  // the gun still fires
    EXPECT_EQ(Tracers(), 0);
}

}  // namespace

// Builds twenty bots from the same description and checks that each has exactly one of its three
// models switched on, and that all three turn up among them. The world is never stepped, so the
// choice has to be made by the time BuildObject returns.
TEST(BotWeaponsTest, EachBotHoldsOneOfItsModelsDrawnAtRandom) {
    World world;
    const Json pistol = {{"type", "HitscanWeapon"}, {"AimTransform", {{"ref", "."}}}};
    std::set<std::string> held;
    // With an even draw, the chance that some model is missing after 20 bots is at most 3 *
    // (2/3)^20, about 0.0009. Fewer bots would make the last check fail by chance more often.
    for (int i = 0; i < 20; ++i) {
        Json children = Json::array();
        // The models all start inactive, so the one found active below was switched on by
        // BotWeapons.
        for (const char* name : {"A", "B", "C"})
            children.push_back({{"name", name}, {"active", false}, {"components", Json::array({pistol})}});
        const Json j = {{"name", "Bot"},
                        {"components",
                         Json::array({{{"type", "BotWeapons"},
                                       {"_weapons", Json::array({{{"ref", "A"}}, {{"ref", "B"}}, {{"ref", "C"}}})}}})},
                        {"children", children}};
        std::string error;
        GameObject* bot = SceneLoader::BuildObject(world, j, "test", error);
        ASSERT_NE(bot, nullptr) << error;
        AbstractWeapon* weapon = bot->GetComponent<Bots::BotWeapons>()->CurrentWeapon();
        ASSERT_NE(weapon, nullptr);
        int active = 0;
        for (Transform* model : bot->GetTransform()->Children()) active += model->GetGameObject()->ActiveSelf() ? 1 : 0;
        EXPECT_EQ(active, 1);
        EXPECT_TRUE(weapon->GetGameObject()->ActiveSelf());
        // The set drops repeated names, so a size of 3 at the end means that each model was held
        // at least once.
        held.insert(weapon->GetGameObject()->Name());
    }
    EXPECT_EQ(held.size(), 3u);
}
