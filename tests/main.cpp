#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/services/Analytics.h"
#include "engine/services/Prefs.h"
#include "game/GameModule.h"
#include "services/TempDir.h"
#include "support/TestTypes.h"

namespace {

// Every test gets a data folder of its own, removed after it: the default data folder
// ($XDG_DATA_HOME/ragdoll-sandbox) points into it, so preferences, analytics, caches and crash
// reports of one test never meet another's, nor the developer's own game data.
class DataFolderPerTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        _dir = std::make_unique<TestSupport::TempDir>();
        ::setenv("XDG_DATA_HOME", _dir->Path().c_str(), 1);
        Engine::Prefs::Close();  // reopened from the new folder on next use
    }
    void OnTestEnd(const testing::TestInfo&) override {
        Engine::Prefs::Close();
        Engine::Analytics::ResetForTests();
        _dir.reset();
    }
    std::unique_ptr<TestSupport::TempDir> _dir;
};

// Lists what landed in a folder that was meant to stay empty; true when nothing did.
bool StillEmpty(const std::string& folder) {
    bool empty = true;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::fprintf(stderr, "tests wrote outside their data folders: %s\n", it->path().c_str());
        empty = false;
    }
    return empty;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A broken invariant fails the test that broke it, in release builds too.
    Engine::SetAssertHandler([](const char* condition, std::string_view message, const char* file, int line) {
        ADD_FAILURE_AT(file, line) << "assertion failed: " << message << " (" << condition << ")";
    });
    // Tests read log lines through captures; the console stays quiet unless asked for.
    if (!std::getenv("SANDBOX_TEST_LOG")) Engine::Log::SetConsoleEnabled(false);
    Game::RegisterModules();
    Engine::Registry registry;
    Testing::RegisterTestTypes(registry);
    // A home of our own, checked to be still empty at the end: whatever a test or the game
    // code under test would write into the user's home lands here and fails the run.
    // Library caches (the GL driver's shader cache, font caches) go to a throwaway folder.
    TestSupport::TempDir home, caches;
    ::setenv("HOME", home.Path().c_str(), 1);
    ::setenv("XDG_CACHE_HOME", caches.Path().c_str(), 1);
    testing::UnitTest::GetInstance()->listeners().Append(new DataFolderPerTest);
    const int result = RUN_ALL_TESTS();
    Engine::Prefs::Close();
    return StillEmpty(home.Path()) ? result : 1;
}
