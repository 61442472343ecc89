#include "engine/services/CrashReporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <string_view>

#include <fmt/format.h>

#include "engine/services/Storage.h"

namespace Engine {
namespace {

std::atomic<bool> g_gInstalled{false};
std::atomic<bool> g_gFatal{false};
std::atomic<bool> g_gReporting{false};
std::terminate_handler g_gPreviousTerminate = nullptr;
// The signal handler cannot allocate, so the file name it writes to is made in advance.
char g_gSignalReportPath[4096] = {};
std::string g_gFolder;

void WriteRaw(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n <= 0) return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}

std::string NewReportPath() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    return fmt::format("{}/crash-{}-{}.txt", g_gFolder, stamp, ::getpid());
}

void OnTerminate() {
    std::string message = "terminate called without an active exception";
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            message = fmt::format("uncaught exception: {}", e.what());
        } catch (...) {
            message = "uncaught exception of an unknown type";
        }
    }
    CrashReporter::WriteReport("uncaught exception", message);
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
    }
    return "signal";
}

void OnSignal(int sig) {
    // Async-signal-safe from here on: open/write/close and backtrace_symbols_fd only.
    if (!g_gReporting.exchange(true) && g_gSignalReportPath[0]) {
        const int fd = ::open(g_gSignalReportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            WriteRaw(fd, "kind: fatal signal\nfatal: true\nmessage: ");
            WriteRaw(fd, SignalName(sig));
            WriteRaw(fd, "\nbacktrace:\n");
            void* frames[64];
            const int count = ::backtrace(frames, 64);
            ::backtrace_symbols_fd(frames, count, fd);
            ::close(fd);
        }
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

bool CrashReporter::Install(const std::string& folder) {
    std::string error;
    if (!Storage::CreateDirectories(folder, &error)) return false;
    g_gFolder = folder;
    const std::string path = fmt::format("{}/crash-signal-{}.txt", folder, ::getpid());
    if (path.size() >= sizeof g_gSignalReportPath) return false;
    std::memcpy(g_gSignalReportPath, path.c_str(), path.size() + 1);
    if (!g_gInstalled.exchange(true)) {
        g_gPreviousTerminate = std::set_terminate(&OnTerminate);
        // backtrace() loads its unwinder lazily; do it now rather than inside a signal handler.
        void* warm[1];
        ::backtrace(warm, 1);
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, &OnSignal);
    }
    return true;
}

bool CrashReporter::IsInstalled() { return g_gInstalled.load(); }
void CrashReporter::SetReportUncaughtExceptionsAsFatal(bool fatal) { g_gFatal.store(fatal); }
bool CrashReporter::ReportUncaughtExceptionsAsFatal() { return g_gFatal.load(); }

std::string CrashReporter::WriteReport(const std::string& kind, const std::string& message) {
    if (g_gFolder.empty()) return {};
    const std::string path = NewReportPath();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return {};
    std::fprintf(f, "kind: %s\nfatal: %s\nmessage: %s\nbacktrace:\n", kind.c_str(), g_gFatal.load() ? "true" : "false",
                 message.c_str());
    std::fflush(f);
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, ::fileno(f));
    std::fclose(f);
    return path;
}

}  // namespace Engine
