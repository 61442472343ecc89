#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/GameModule.h"
#include "support/TestTypes.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read log lines through captures; the console stays quiet unless asked for.
    if (!std::getenv("SANDBOX_TEST_LOG")) Engine::Log::SetConsoleEnabled(false);
    Game::RegisterModules();
    Engine::Registry registry;
    Testing::RegisterTestTypes(registry);
    return RUN_ALL_TESTS();
}
