#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

#include "engine/services/CrashReporter.h"
#include "engine/services/Storage.h"
#include "services/TempDir.h"

using namespace Engine;

namespace {

// Thrown on a thread of its own, where nothing (not even the test framework) catches it.
void ThrowUncaught() {
    std::thread([] { throw std::runtime_error("the level file vanished"); }).join();
}

}  // namespace

TEST(CrashReporter, AnUncaughtErrorWritesAReport) {
    TestSupport::TempDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CrashReporter::Install(dir.Path());
        CrashReporter::SetReportUncaughtExceptionsAsFatal(true);
        ThrowUncaught();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);

    std::string report;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        if (e.path().filename().string().rfind("crash-", 0) == 0) report = *Storage::ReadAllText(e.path().string());
    EXPECT_NE(report.find("message: uncaught exception: the level file vanished"), std::string::npos) << report;
    EXPECT_NE(report.find("fatal: true"), std::string::npos) << report;
}
