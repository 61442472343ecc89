#include <gtest/gtest.h>

#include <execinfo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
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

// Named so the report's stack can be checked for it.
[[gnu::noinline]] void CrashInTheGameLoop() {
    std::raise(SIGSEGV);
    std::printf("not reached\n");  // keeps the call from being a tail call
}

// Runs `crash` in a child process whose stderr goes to `stderrFile`; returns the wait status.
template <class F>
int InChild(const TestSupport::TempDir& dir, const std::string& stderrFile, F crash) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::freopen(stderrFile.c_str(), "w", stderr);
        CrashReporter::SetBuildInfo("9.8.7", "0123abcd4567");
        CrashReporter::Install(dir.Path());
        // Naming the frames of a sanitizer build on two busy cores can take longer than a player's
        // game is given; the test checks what the report says, not how fast.
        CrashReporter::SetNamingTimeLimit(120);
        crash();
        ::_exit(0);
    }
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    return status;
}

std::string TheReport(const TestSupport::TempDir& dir) {
    std::string report;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        if (e.path().filename().string().rfind("crash-", 0) == 0) report = *Storage::ReadAllText(e.path().string());
    return report;
}

// Recurses until the stack runs out (the limit is never reached); the frame's buffer keeps each
// call from being folded away.
volatile int g_depthLimit = 1 << 30;
[[gnu::noinline]] int OverflowTheStack(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth >= g_depthLimit) return frame[0];
    return OverflowTheStack(depth + 1) + frame[0];
}

}  // namespace

// A stack overflow leaves no stack for the handler; the report is still written.
TEST(CrashReporter, AStackOverflowStillWritesAReport) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reports stack overflows itself";
#endif
    TestSupport::TempDir dir;
    const int status = InChild(dir, dir / "stderr.txt", [] { std::printf("%d\n", OverflowTheStack(0)); });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const std::string report = TheReport(dir);
    EXPECT_NE(report.find("message: SIGSEGV"), std::string::npos) << "no report after a stack overflow\n" << report;
}

// A real fatal signal, in a child process so the test process lives on.
TEST(CrashReporter, AFatalSignalReportsTheBuildAndANamedStackAndSaysWhere) {
    TestSupport::TempDir dir;
    const std::string err = dir / "stderr.txt";
    const int status = InChild(dir, err, [] { CrashInTheGameLoop(); });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV) << "the process still ends as it would have";

    const std::string report = TheReport(dir);
    EXPECT_NE(report.find("version: 9.8.7\n"), std::string::npos) << report;
    EXPECT_NE(report.find("commit: 0123abcd4567\n"), std::string::npos) << report;
    EXPECT_NE(report.find("message: SIGSEGV"), std::string::npos) << report;
    EXPECT_NE(report.find("CrashInTheGameLoop()"), std::string::npos) << "the stack names functions\n" << report;
    const std::string said = *Storage::ReadAllText(err);
    EXPECT_NE(said.find("crash report is " + dir.Path() + "/crash-"), std::string::npos) << said;
}

TEST(CrashReporter, StackFramesAreDemangledFunctionNames) {
    void* frames[8];
    const int count = ::backtrace(frames, 8);
    const std::string stack = CrashReporter::SymbolizeFrames(frames, count);
    EXPECT_EQ(stack.rfind("#0 ", 0), 0u) << stack;
    EXPECT_NE(stack.find("CrashReporter_StackFramesAreDemangledFunctionNames_Test::TestBody()"), std::string::npos)
        << stack;
    EXPECT_EQ(CrashReporter::SymbolizeFrames(frames, 0), "");
}

TEST(CrashReporter, AnUncaughtErrorWritesAReport) {
    TestSupport::TempDir dir;
    const std::string err = dir / "stderr.txt";
    const int status = InChild(dir, err, [] {
        CrashReporter::SetReportUncaughtExceptionsAsFatal(true);
        ThrowUncaught();
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);

    const std::string report = TheReport(dir);
    EXPECT_NE(report.find("version: 9.8.7\ncommit: 0123abcd4567\n"), std::string::npos) << report;
    EXPECT_NE(report.find("message: uncaught exception: the level file vanished"), std::string::npos) << report;
    EXPECT_NE(report.find("fatal: true"), std::string::npos) << report;
    EXPECT_NE(report.find("CrashReporter::WriteReport"), std::string::npos) << report;
    EXPECT_NE(Storage::ReadAllText(err)->find("crash report is " + dir.Path() + "/crash-"), std::string::npos);
}
