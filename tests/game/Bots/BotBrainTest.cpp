// The bots' decisions and the brain that acts on them: waits between decisions, the two
// distances, barrier contacts, knock-downs and stand-ups, death and removal, and the
// World-wide created and destroyed events.
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "game/Bots/Barrier.h"
#include "game/bosses/BossActivator.h"
#include "game/bosses/BossCenter.h"
#include "game/player/CharacterCenter.h"
#include "tests/game/Bots/BotFixture.h"

using namespace Engine;
using Bots::BotBehaviour;
using Bots::BotStates;
using State = Bots::BotStates::States;

namespace Testing {
namespace {

class BotBrain : public BotWorld {
protected:
    struct Decision {
        float time;
        State state;
    };

    BotStates* MakeStates(float activity) {
        GameObject* go =
            Build(Json{{"name", "Decider"}, {"components", {{{"type", "BotStates"}, {"_activity", activity}}}}});
        auto* states = go->GetComponent<BotStates>();
        states->OnDecisionChanged.Add([this](State s) { _decisions.push_back({GetWorld().GetClock().GetTime(), s}); });
        return states;
    }

    // Hits the volume with a shape that carries a barrier (or leaves it).
    Collider& BarrierShape() {
        if (!_barrier) {
            GameObject* go = GetWorld().CreateObject("Fence");
            go->AddComponent<Bots::Barrier>();
            _barrier = go->AddComponent<BoxCollider>();
        }
        return *_barrier;
    }

    std::vector<Decision> _decisions;
    BoxCollider* _barrier = nullptr;
};

// The first decision comes 1 s after the first frame; then each wait starts at its state's base,
// and lower activity stretches it by up to 15 s. Aggression is never drawn.
TEST_F(BotBrain, DecisionsWaitTheirStatesBaseLongerWithLowerActivity) {
    for (const float activity : {1.0f, 0.0f}) {
        SetUp();
        _decisions.clear();
        MakeStates(activity);
        Step();
        const float firstFrame = GetWorld().GetClock().GetTime();
        RunFor(1200.0f, 0.05f);
        ASSERT_GT(_decisions.size(), 40u) << activity;
        EXPECT_NEAR(_decisions[0].time - firstFrame, 1.0f, 0.06f) << activity;
        bool drawn[5] = {};
        float longestStretch = 0.0f;
        for (size_t i = 0; i < _decisions.size(); ++i) {
            ASSERT_NE(_decisions[i].state, State::Aggressive) << activity;
            drawn[static_cast<int>(_decisions[i].state)] = true;
            if (i == 0) continue;
            const float base = BotStates::WaitBase(_decisions[i - 1].state);
            const float gap = _decisions[i].time - _decisions[i - 1].time;
            EXPECT_GE(gap, base - 0.06f) << activity << " after " << static_cast<int>(_decisions[i - 1].state);
            EXPECT_LE(gap, base + (1.0f - activity) * 15.0f + 0.06f) << activity;
            longestStretch = std::max(longestStretch, gap - base);
        }
        for (const bool d : drawn) EXPECT_TRUE(d) << "every state from Idle to FollowPlayer is drawn";
        if (activity == 1.0f) {
            EXPECT_LT(longestStretch, 0.06f) << "full activity waits exactly the base";
        } else {
            EXPECT_GT(longestStretch, 10.0f) << "no activity spreads the waits over 15 s";
        }
    }
}

// Restart leaves the running chain alone, so two chains draw; Stop ends only the last started.
TEST_F(BotBrain, RestartAddsADecisionChainAndStopEndsTheLastOne) {
    BotStates* states = MakeStates(1.0f);
    Step();
    RunFor(0.5f);
    states->Restart();  // second chain: first draw 1 s from now
    ASSERT_EQ(_decisions.size(), 1u);
    EXPECT_EQ(_decisions[0].state, State::Idle);
    RunFor(1.2f);
    EXPECT_EQ(_decisions.size(), 3u) << "both chains drew once";

    states->Stop(State::Aggressive);
    EXPECT_EQ(states->CurrentState(), State::Aggressive);
    const size_t stopped = _decisions.size();
    RunFor(40.0f);
    EXPECT_GT(_decisions.size(), stopped + 1) << "the older chain keeps drawing";

    states->Stop(State::Aggressive);
    const size_t allStopped = _decisions.size();
    RunFor(60.0f);
    EXPECT_EQ(_decisions.size(), allStopped) << "the second Stop ends the chain that was left";
}

// Exactly 3 from the player a follower stands; exactly 25 from its target an aggressive bot
// stands and aims. One step further and each goes after its target.
TEST_F(BotBrain, FollowAndAttackDistancesAreStrictlyFarther) {
    struct Case {
        State state;
        float distance;
        float speed;
        float movement;  // the "Movement" parameter after two frames
        bool aims;
    };
    const float ease = Dt * BotBehaviour::MovementEaseRate;
    const Case cases[] = {
        {State::FollowPlayer, 3.0f, 0.0f, 0.0f, false},
        {State::FollowPlayer, 3.01f, BotBehaviour::WalkSpeed, 0.5f * ease, false},
        {State::Aggressive, 25.0f, 0.0f, 0.0f, true},
        {State::Aggressive, 25.01f, BotBehaviour::RunSpeed, 1.0f * ease, false},
    };
    for (const Case& c : cases) {
        SetUp();
        Transform* player = MakePlayer({c.distance, 0, 0});
        BotBehaviour* bot = MakeBot();
        ASSERT_NE(bot, nullptr);
        if (c.state == State::Aggressive) bot->Aggression()->SetTarget(player);
        else bot->States()->Stop(c.state);
        Step(2);
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.state) << " at " << c.distance);
        const NavMeshAgent* agent = bot->Movement()->Agent();
        EXPECT_FLOAT_EQ(agent->Speed(), c.speed);
        EXPECT_NEAR(bot->Animator()->GetFloat("Movement"), c.movement, 1e-5f);
        EXPECT_EQ(bot->Animator()->GetBool("ShootPosition"), c.aims);
        if (c.speed > 0) {
            EXPECT_EQ(agent->Destination(), player->Position()) << "it heads for the target";
        }
        EXPECT_GT(bot->GetTransform()->Forward().x, 0.0f) << "it turns towards the target either way";
    }
}

// 0.2 s after a barrier touches the legs the bot judges it: legs only -> its one jump of a life;
// legs and torso -> a new heading; legs gone by then, or the bot down -> nothing.
TEST_F(BotBrain, ABarrierIsJudgedAFifthOfASecondAfterTheContact) {
    struct Case {
        const char* what;
        bool torso;
        bool legsLeave;
        bool knockedDown;
        bool jumps;
        bool turns;
    };
    const Case cases[] = {
        {"legs only", false, false, false, true, false},
        {"legs and torso", true, false, false, false, true},
        {"legs left again", false, true, false, false, false},
        {"bot knocked down", false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SetUp();
        _barrier = nullptr;
        BotBehaviour* bot = MakeBot();
        int jumps = 0;
        bot->Movement()->OnJump.Add([&] { ++jumps; });
        Step();
        const glm::vec3 heading = bot->Movement()->MoveDirection();
        Legs(bot)->OnTriggerEnter(BarrierShape());
        if (c.torso) Torso(bot)->OnTriggerEnter(BarrierShape());
        if (c.knockedDown) bot->DeactivateWithRagdoll();
        RunFor(0.15f);
        if (c.legsLeave) Legs(bot)->OnTriggerExit(BarrierShape());
        EXPECT_EQ(jumps, 0) << c.what << ": not before 0.2 s";
        RunFor(0.1f);
        EXPECT_EQ(jumps, c.jumps ? 1 : 0) << c.what;
        EXPECT_EQ(bot->Movement()->MoveDirection() != heading, c.turns) << c.what;
        if (c.jumps) {
            EXPECT_EQ(bot->Animator()->CurrentStateName(), "Jump") << c.what;
        }
    }

    // Once jumped, a bot never jumps again, however often it meets a low barrier.
    BotBehaviour* bot = MakeBot({5, 0, 0});
    int jumps = 0;
    bot->Movement()->OnJump.Add([&] { ++jumps; });
    Step();
    for (int i = 0; i < 3; ++i) {
        Legs(bot)->OnTriggerEnter(BarrierShape());
        RunFor(0.3f);
        Legs(bot)->OnTriggerExit(BarrierShape());
    }
    EXPECT_EQ(jumps, 1);
}

// A bump stands the bot up 3 s later; a grab released meanwhile (5 s after its release) finds
// it standing. Each stand-up puts the skeleton back under the armature and wakes everything.
TEST_F(BotBrain, TheFirstDueStandUpWinsAndLaterOnesFindTheBotStanding) {
    BotBehaviour* bot = MakeBot({2, 0, 0});
    Step();
    Transform* root = bot->RootBone();
    Transform* armature = bot->GetTransform()->Find("Armature");
    bot->DeactivateWithRagdollTime(3.0f);
    EXPECT_FALSE(bot->IsActive());
    EXPECT_EQ(root->Parent(), nullptr) << "the skeleton lies loose in the level";
    EXPECT_TRUE(bot->Ragdoll()->IsRagdollActive());
    EXPECT_FALSE(bot->Animator()->Enabled());
    EXPECT_FALSE(bot->Movement()->Agent()->Enabled());
    EXPECT_FALSE(Legs(bot)->GetGameObject()->ActiveSelf());

    // The ragdoll slides off; the object follows its root bone, 1 unit lower.
    root->SetPosition({6, 0.4f, 1});
    Step();
    EXPECT_NEAR(glm::distance(bot->GetTransform()->Position(), glm::vec3(6, -0.6f, 1)), 0.0f, 1e-4f);

    RunFor(1.0f);
    bot->ReturnFromRagdoll(true);   // grabbed: nothing
    bot->ReturnFromRagdoll(false);  // released: a stand-up due in 5 s
    RunFor(1.9f);
    ASSERT_FALSE(bot->IsActive());
    RunFor(0.2f);
    ASSERT_TRUE(bot->IsActive()) << "the bump's stand-up, 3 s after the bump";
    EXPECT_EQ(root->Parent(), armature);
    EXPECT_NEAR(root->Position().y, 0.4f + BotBehaviour::StandUpLift, 1e-4f);
    EXPECT_FALSE(bot->Ragdoll()->IsRagdollActive());
    EXPECT_TRUE(bot->Animator()->Enabled());
    EXPECT_TRUE(bot->Movement()->Agent()->Enabled());
    EXPECT_TRUE(Legs(bot)->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Torso(bot)->GetGameObject()->ActiveSelf());
    Step();
    EXPECT_EQ(bot->Animator()->CurrentStateName(), "StandUp");

    // Knocked down again before the release's stand-up is due: that one stands it up.
    RunFor(1.0f);
    bot->DeactivateWithRagdoll();
    RunFor(2.0f);
    EXPECT_TRUE(bot->IsActive()) << "the release's stand-up, 5 s after the release";
}

// Decisions drawn while the bot is down change its state without moving its agent; it acts on
// the state it holds when it stands up.
TEST_F(BotBrain, DecisionsWhileDownTakeEffectOnStandingUp) {
    MakePlayer({10, 0, 0});
    BotBehaviour* bot = MakeBot();
    Step();
    bot->DeactivateWithRagdollTime(3.0f);
    const glm::vec3 destination = bot->Movement()->Agent()->Destination();
    bot->States()->Stop(State::Run);  // as a drawn decision would
    EXPECT_EQ(bot->Movement()->Agent()->Destination(), destination) << "no new way while down";
    RunFor(3.1f);
    ASSERT_TRUE(bot->IsActive());
    EXPECT_FLOAT_EQ(bot->Movement()->Agent()->Speed(), BotBehaviour::RunSpeed);
}

// A killed bot falls for good: no stand-up brings it back, and 10 s after its death it is gone,
// skeleton and all, even though its template's removal effect does nothing.
TEST_F(BotBrain, ADeadBotStaysDownAndIsRemovedTenSecondsLater) {
    BotBehaviour* bot = MakeBot();
    Step();
    const Ref<GameObject> botObject = bot->GetGameObject();
    const Ref<Transform> root = bot->RootBone();
    bot->DeactivateWithRagdollTime(3.0f);  // bumped...
    RunFor(1.0f);
    const float death = GetWorld().GetClock().GetTime();
    bot->GetHealth()->Kill();  // ...and killed before standing up
    EXPECT_TRUE(bot->IsDead());
    bot->ReturnFromRagdoll(false);
    RunFor(9.8f);
    ASSERT_TRUE(botObject);
    EXPECT_FALSE(bot->IsActive()) << "neither the bump's nor the release's stand-up";
    EXPECT_TRUE(bot->Ragdoll()->IsRagdollActive());
    RunFor(10.3f - (GetWorld().GetClock().GetTime() - death));
    EXPECT_FALSE(botObject);
    EXPECT_FALSE(root) << "the skeleton goes with the bot";
}

// The removal effect is what removes a dead bot when its template has one.
TEST_F(BotBrain, ARemovalEffectWithADestroyStepRemovesTheBot) {
    Json object = BotJson();
    object["children"].push_back(Json::parse(R"({"name": "Removal", "components": [
        {"type": "FeedbackPlayer", "_feedbacks": [{"Type": "Destroy", "Delay": 0.5}]}]})"));
    object["components"][9]["_onDestroyPlayer"] = {{"ref", "Removal"}};
    BotBehaviour* bot = MakeBot({0, 0, 0}, object);
    ASSERT_NE(bot, nullptr);
    Step();
    const Ref<GameObject> botObject = bot->GetGameObject();
    bot->GetHealth()->Kill();
    RunFor(10.3f);
    EXPECT_TRUE(botObject) << "the effect's own delay";
    RunFor(0.4f);
    EXPECT_FALSE(botObject);
}

// Bots are counted by the World-wide events: a first frame counts one in (a preview too), every
// disabling counts one out, and enabling again counts nobody in twice.
TEST_F(BotBrain, CreatedAndDestroyedCountPreviewsAndDisabledBots) {
    int created = 0;
    int destroyed = 0;
    BotBehaviour::OnCreated(GetWorld()).Add([&] { ++created; });
    BotBehaviour::OnDestroyed(GetWorld()).Add([&] { ++destroyed; });
    BotBehaviour* bot = MakeBot();
    BotBehaviour* preview = MakeBot({4, 0, 0});
    preview->Deactivate();
    preview->SetToPreview();
    EXPECT_EQ(created, 0) << "not before their first frame";
    Step();
    EXPECT_EQ(created, 2);

    const glm::vec3 previewAt = preview->GetTransform()->Position();
    preview->RootBone()->SetPosition({9, 9, 9});
    RunFor(2.0f);
    EXPECT_EQ(preview->GetTransform()->Position(), previewAt) << "a preview stays where it is put";

    bot->GetGameObject()->SetActive(false);
    EXPECT_EQ(destroyed, 1);
    bot->GetGameObject()->SetActive(true);
    Step();
    EXPECT_EQ(created, 2);
    Destroy(preview->GetGameObject());
    Step();
    EXPECT_EQ(destroyed, 2);
}

// Hurt by the player a bot turns on the player's centre; the boss's release turns every bot on
// the boss half a second later, and its death sends them back to their own decisions.
// An arena whose boss is already out, as the bosses' activator reports it.
class LooseBossActivator : public BossActivator {
public:
    LooseBossActivator() { _isBossReleased = true; }
};

TEST_F(BotBrain, ABotThatAppearsWhileABossIsLooseTurnsOnItHalfASecondLater) {
    GameObject* arena = GetWorld().CreateObject("Arena");
    arena->AddComponent<LooseBossActivator>();
    GameObject* boss = GetWorld().CreateObject("Boss");
    boss->AddComponent<BossCenter>();
    BotBehaviour* bot = MakeBot();
    Step();
    RunFor(0.4f);
    EXPECT_EQ(bot->Aggression()->Target(), nullptr);
    RunFor(0.15f);
    EXPECT_EQ(bot->Aggression()->Target(), boss->GetTransform());

    arena->SetActive(false);
    EXPECT_EQ(BossActivator::Find(GetWorld()), nullptr) << "a switched-off arena is not asked";
    BotBehaviour* late = MakeBot({4, 0, 0});
    Step();
    RunFor(0.6f);
    EXPECT_EQ(late->Aggression()->Target(), nullptr);
}

TEST_F(BotBrain, DamageAndTheBossPickWhomABotAttacks) {
    GameObject* player = GetWorld().CreateObject("PlayerCenter");
    player->AddComponent<CharacterCenter>();
    GameObject* boss = GetWorld().CreateObject("Boss");
    boss->AddComponent<BossCenter>();
    BotBehaviour* bot = MakeBot();
    Step();

    bot->GetHealth()->OnDamagedSource.Invoke(DamageSource::None);
    EXPECT_NE(bot->States()->CurrentState(), State::Aggressive);
    BossActivator::OnBossReleased(GetWorld()).Invoke();
    RunFor(0.45f);
    EXPECT_EQ(bot->Aggression()->Target(), nullptr);
    RunFor(0.1f);
    EXPECT_EQ(bot->Aggression()->Target(), boss->GetTransform());
    EXPECT_EQ(bot->States()->CurrentState(), State::Aggressive);

    bot->GetHealth()->OnDamagedSource.Invoke(DamageSource::Player);
    EXPECT_EQ(bot->Aggression()->Target(), player->GetTransform()) << "the player's shot re-targets it";

    BossActivator::OnBossDeath(GetWorld()).Invoke();
    EXPECT_EQ(bot->States()->CurrentState(), State::Idle);
    EXPECT_FALSE(bot->Animator()->GetBool("ShootPosition"));
    RunFor(1.1f);
    EXPECT_NE(bot->States()->CurrentState(), State::Aggressive) << "fresh random decisions";
}

// A template with pieces missing still makes a bot: each piece is named once, and the bot
// without them stands, never jumps and still dies.
TEST_F(BotBrain, ABotWithoutItsPartsSaysWhatIsMissingAndKeepsRunning) {
    Json object = BotJson();
    object["components"][9] = {{"type", "BotBehaviour"}};
    object["components"].erase(1);  // no animator
    BotBehaviour* bot = MakeBot({0, 0, 0}, object);
    ASSERT_NE(bot, nullptr);
    for (const char* field : {"_legsBarrierCheck", "_torsoBarrierCheck", "_rootBone", "_armatureCenter"})
        EXPECT_TRUE(_log.Contains(LogLevel::Warning, std::string("field ") + field + " is not set")) << field;
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "no AnimatorController"));
    bot->States()->Stop(State::Walk);
    RunFor(1.0f);
    bot->DeactivateWithRagdollTime(1.0f);
    RunFor(1.5f);
    EXPECT_TRUE(bot->IsActive());
    const Ref<GameObject> botObject = bot->GetGameObject();
    bot->GetHealth()->Kill();
    RunFor(10.5f);
    EXPECT_FALSE(botObject);
}

// In a level that lists its bots before the player, a bot still finds the player, follows it
// and stops 3 units short of it.
TEST_F(BotBrain, ABotOfTheLevelFollowsThePlayerAndStopsShortOfIt) {
    Json bot = BotJson();
    for (auto& [field, value] : bot["components"][9].items())
        if (value.is_object() && value.contains("ref")) value["ref"] = "Bot/" + value["ref"].get<std::string>();
    bot["position"] = {12, 0, 0};
    const Json level = {{"objects",
                         {{{"name", "Ground"},
                           {"layer", "Ground"},
                           {"static", true},
                           {"position", {0, -0.5, 0}},
                           {"components", {{{"type", "BoxCollider"}, {"_size", {60, 1, 60}}}}}},
                          bot,
                          {{"template", "templates/player.json"}, {"position", {0, 0, 0}}}}}};
    const LoadResult loaded = SceneLoader::LoadLevelJson(GetWorld(), level, "follow-test.json");
    ASSERT_TRUE(loaded) << loaded.error;
    auto* brain = GetWorld().Find("Bot")->GetComponent<BotBehaviour>();
    Step();
    brain->States()->Stop(State::FollowPlayer);
    RunFor(10.0f);
    const Transform* player = GetWorld().Find("Player/Character")->GetTransform();
    const float apart = glm::distance(brain->GetTransform()->Position(), player->Position());
    EXPECT_LT(apart, 3.6f);
    EXPECT_GT(apart, 2.5f);
    EXPECT_FALSE(_log.Contains("no CharacterPuppet"));
}

}  // namespace
}  // namespace Testing
