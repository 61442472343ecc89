// The --profile panel on screen: it shows the ragdoll budget of its World as it changes, takes
// no touches, and outlives a level's reload; and the command line's corpse cap.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/FrameProfiler.h"
#include "app/ProfileOverlay.h"
#include "engine/core/Core.h"
#include "engine/services/Localization.h"
#include "engine/ui/UI.h"
#include "game/Bots/RagdollBudget.h"

namespace {

// The tests compare the panel's wording, so the language is fixed to English. Localization is
// static state, so it is reset after each test to keep the choice from reaching others.
class ProfileOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Localization::Read();
        Engine::Localization::SetCurrentLanguage("en");
    }
    void TearDown() override { Engine::Localization::ResetForTests(); }
};

TEST_F(ProfileOverlayTest, ShowsTheBudgetTakesNoTouchesAndSurvivesAReload) {
    Engine::World world;
    Sandbox::FrameProfiler profiler(world);
    Sandbox::ProfileOverlay overlay(world, profiler);
    // Checked before any frame or Update: the line is filled in from the start, with the default
    // cap of 32.
    EXPECT_NE(overlay.BudgetLine().find("corpses 0 / 32, 0 fading"), std::string::npos) << overlay.BudgetLine();
    EXPECT_NE(overlay.BudgetLine().find("ragdolls 0"), std::string::npos) << overlay.BudgetLine();

    Bots::RagdollBudget::Of(world).SetCorpseCap(7);
    // Three frames of 0.25 s give the panel 0.75 s to pick up the new cap. Update comes after
    // EndFrame, once the frame's measurements are complete.
    for (int i = 0; i < 3; ++i) {
        profiler.BeginFrame();
        world.Step(0.25f);
        profiler.EndFrame();
        overlay.Update();
    }
    EXPECT_NE(overlay.BudgetLine().find("0 / 7"), std::string::npos) << overlay.BudgetLine();

    ASSERT_NE(overlay.Root(), nullptr);
    EXPECT_EQ(overlay.Root()->GetComponentInChildren<Engine::GraphicRaycaster>(), nullptr);
    for (const Engine::Graphic* g : overlay.Root()->GetComponentsInChildren<Engine::Graphic>())
        EXPECT_FALSE(g->raycastTarget) << g->GetGameObject()->Name();

    // The level has no objects of its own, so a panel found afterwards can only be the one that
    // was there before.
    const Engine::LoadResult loaded =
        Engine::SceneLoader::LoadLevelJson(world, {{"objects", Engine::Json::array()}}, "empty");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    world.Step(0.02f);
    EXPECT_NE(overlay.Root(), nullptr) << "the panel went with the level";
}

// Both sides of the upper limit are tried (200 and 201), along with zero, a negative number and a
// word. Without the option the cap stays 0.
TEST(CorpseCapOption, TakesACapInRangeAndRefusesTheRest) {
    struct Case {
        std::vector<std::string> args;
        bool accepted;
        int cap;
    };
    const Case cases[] = {{{}, true, 0},
                          {{"--corpse-cap", "7"}, true, 7},
                          {{"--corpse-cap", "200"}, true, 200},
                          {{"--corpse-cap", "0"}, false, 0},
                          {{"--corpse-cap", "201"}, false, 0},
                          {{"--corpse-cap", "-3"}, false, 0},
                          {{"--corpse-cap", "many"}, false, 0}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"sandbox"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        // argv points into the strings of `args`, so `args` must be complete before this loop and
        // stay unchanged until parsing is done.
        for (std::string& a : args) argv.push_back(a.data());
        Sandbox::AppOptions options;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const std::optional<int> exit = Sandbox::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
        // Both streams are joined, so the test does not depend on which one carries the message,
        // and both captures end before a check can print.
        const std::string said = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        EXPECT_EQ(!exit.has_value(), c.accepted) << said;
        if (c.accepted) EXPECT_EQ(options.corpseCap, c.cap);
        else EXPECT_NE(said.find("--corpse-cap"), std::string::npos) << said;
    }
}

}  // namespace
