/*
 * Checks that InitableCaller runs Init on the objects its list names, in list order, and that
 * ChangePlayerLoop either moves the particle step or brings back the default loop. InitProbe
 * appends its object's name to the shared g_initOrder, which the fixture empties before each test,
 * so the order of the calls can be compared as a list. The loop tests install a changed loop,
 * step, add the component, step again and then look at the loop the world is using.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/Registry.h"
#include "game/foundation/ChangePlayerLoop.h"
#include "game/foundation/IInitable.h"
#include "game/foundation/InitableCaller.h"
#include "support/TestTypes.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

std::vector<std::string> g_initOrder;

class InitProbe : public Behaviour, public IInitable {
    SANDBOX_REFLECT(InitProbe);

public:
    void Init() override { g_initOrder.push_back(Name()); }
};

SANDBOX_DESCRIBE(InitProbe) {}

class FoundationTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        Testing::TestWorld::SetUp();
        // The list is a global and outlives a single test, so names from an earlier test would
        // otherwise count here too.
        g_initOrder.clear();
    }
};

}  // namespace

TEST_F(FoundationTest, InitableCallerInitialisesInListOrder) {
    // The caller comes first in the level, so every entry it names still gets its Init first.
    const Json level = Json::parse(R"({"objects": [
        {"name": "Caller", "components": [{"type": "InitableCaller",
            "_initables": [{"ref": "B"}, {"ref": "Plain"}, {"ref": "A"}]}]},
        {"name": "A", "components": [{"type": "InitProbe"}]},
        {"name": "B", "components": [{"type": "InitProbe"}]},
        {"name": "Plain"}
    ]})");
    ASSERT_TRUE(SceneLoader::LoadLevelJson(GetWorld(), level, "test level"));
    // A stands before B in the level but after it in the list, so this order can only come from
    // the list. Plain is entry 1, counting from zero; it is reported and skipped, and A after it
    // still gets its Init.
    EXPECT_EQ(g_initOrder, (std::vector<std::string>{"B", "A"}));
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "entry 1 of _initables has no IInitable"));

    GetWorld().CreateObject("Empty")->AddComponent<InitableCaller>();
    EXPECT_EQ(g_initOrder.size(), 2u);
}

TEST_F(FoundationTest, ChangePlayerLoopMovesTheParticleBeginStep) {
    // The renderer adds the particle steps; a world without it gets a stand-in.
    PlayerLoopSystem loop = _world->CurrentLoop();
    // Inserting only when the step is missing keeps it at one copy, which the count at the end
    // relies on.
    if (!loop.HasStep(ChangePlayerLoop::ParticleBeginStep))
        loop.InsertStep(LoopPhase::Animation, {ChangePlayerLoop::ParticleBeginStep, [] {}});
    _world->InstallLoop(loop);
    Step();
    ASSERT_EQ(_world->CurrentLoop().FindStepPhase(ChangePlayerLoop::ParticleBeginStep),
              _world->CurrentLoop().FindStepPhase(LoopStep::LateUpdate) - 1);

    auto* change = GetWorld().CreateObject("Loop")->AddComponent<ChangePlayerLoop>();
    change->defaultLoop = false;
    Step(2);
    const PlayerLoopSystem& now = _world->CurrentLoop();
    EXPECT_EQ(now.FindStepPhase(ChangePlayerLoop::ParticleBeginStep), now.FindStepPhase(LoopStep::LateUpdate) + 1);
    EXPECT_EQ(now.FindPhase(LoopPhase::Render)->steps.back().name, ChangePlayerLoop::ParticleBeginStep);
    int copies = 0;
    for (const auto& phase : now.phases)
        for (const auto& step : phase.steps) copies += step.name == ChangePlayerLoop::ParticleBeginStep;
    // A move that inserted the step in its new phase but left the old one behind would give 2.
    EXPECT_EQ(copies, 1);
}

TEST_F(FoundationTest, ChangePlayerLoopCanRestoreTheDefaultLoop) {
    PlayerLoopSystem loop = _world->CurrentLoop();
    loop.InsertStep(LoopPhase::Update, {"Stray", [] {}});
    _world->InstallLoop(loop);
    Step();
    ASSERT_TRUE(_world->CurrentLoop().HasStep("Stray"));
    GetWorld().CreateObject("Loop")->AddComponent<ChangePlayerLoop>();
    Step(2);
    EXPECT_FALSE(_world->CurrentLoop().HasStep("Stray"));
}

namespace Testing {

// InitProbe sits in an unnamed namespace, so code outside has to call this to make the type known
// to a registry.
void RegisterInitableCallerTestTypes(Engine::Registry& r) { r.AddType<InitProbe>("InitProbe"); }

}  // namespace Testing
