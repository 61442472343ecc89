// The start screen's way into the hover-board level, and back out of it.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/core/SceneLoader.h"
#include "engine/services/Prefs.h"
#include "game/player/Character.h"
#include "game/ui/GameShell.h"
#include "services/TempDir.h"

using namespace Engine;

// Takes one world from the start screen through a level that cannot load, into the board level,
// back out and into the sandbox. The shell state is reached through one reference throughout,
// while the shell is looked up again after a level change.
TEST(BoardLevel, TheStartScreenPlaysTheBoardLevelAndABrokenLevelLeavesItOnTheStartScreen) {
    TestSupport::TempDir data;
    // A temporary folder keeps the test away from real preferences.
    Prefs::Open(data / "prefs.db");
    {
        // The inner block destroys the world before the preferences close.
        World world;
        ShellState& state = ShellState::Of(world);
        // Both flags are set before loading, so the shell finds them when the level starts.
        state.automation = false;
        state.startScreen = true;
        ASSERT_TRUE(SceneLoader::LoadLevel(world, "levels/sandbox.json").ok);
        world.StepFrames(3, 1.0f / 60.0f);
        GameShell* shell = GameShell::Find(world);
        ASSERT_NE(shell, nullptr);
        ASSERT_EQ(shell->Current(), GameShell::Screen::Start);
        EXPECT_EQ(Character::Instance(world), nullptr) << "the sandbox carries the puppet player";

        LogCapture log;
        shell->PlayLevel("levels/no-such-level.json");
        // A failed load must change neither the screen nor the remembered level.
        EXPECT_EQ(shell->Current(), GameShell::Screen::Start);
        EXPECT_EQ(state.level, "levels/sandbox.json");
        EXPECT_GE(log.Count(LogLevel::Error), 1);

        shell->PlayLevel("levels/board.json");
        world.StepFrames(3, 1.0f / 60.0f);
        EXPECT_EQ(state.level, "levels/board.json") << "a restart reloads the board level";
        ASSERT_NE(Character::Instance(world), nullptr);
        // The old pointer came from the sandbox and may not outlive it.
        shell = GameShell::Find(world);
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(shell->Current(), GameShell::Screen::None);
        EXPECT_FLOAT_EQ(world.GetClock().TimeScale(), 1.0f);

        // Back on the start screen, Play goes to the sandbox again.
        shell->QuitToStart();
        world.StepFrames(3, 1.0f / 60.0f);
        GameShell::Find(world)->Play();
        world.StepFrames(3, 1.0f / 60.0f);
        EXPECT_EQ(state.level, "levels/sandbox.json");
        EXPECT_EQ(Character::Instance(world), nullptr);
        EXPECT_EQ(GameShell::Find(world)->Current(), GameShell::Screen::None);
    }
    Prefs::Close();
}
