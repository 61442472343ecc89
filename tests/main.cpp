#include <gtest/gtest.h>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A broken invariant fails the test that broke it, in release builds too.
    Engine::SetAssertHandler([](const char* condition, std::string_view message, const char* file, int line) {
        ADD_FAILURE_AT(file, line) << "assertion failed: " << message << " (" << condition << ")";
    });
    // Tests read log lines through captures; the console stays quiet unless asked for.
    if (!std::getenv("SANDBOX_TEST_LOG")) Engine::Log::SetConsoleEnabled(false);
    return RUN_ALL_TESTS();
}
