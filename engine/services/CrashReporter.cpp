#include "engine/services/CrashReporter.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/services/Storage.h"

namespace Engine {
namespace {

std::atomic<bool> g_installed{false};
// How long a fatal signal may spend naming the stack before the process ends anyway.
std::atomic<unsigned> g_namingSeconds{5};
std::atomic<bool> g_fatal{false};
std::atomic<bool> g_reporting{false};
std::terminate_handler g_previousTerminate = nullptr;
// The signal handler cannot allocate, so the file name it writes to is made in advance.
char g_signalReportPath[4096] = {};
std::string g_folder;
// The head of every report, made in advance for the signal handler.
std::string g_buildLines = "version: unknown\ncommit: unknown\n";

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
    return fmt::format("{}/crash-{}-{}.txt", g_folder, stamp, ::getpid());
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
    const std::string path = CrashReporter::WriteReport("uncaught exception", message);
    if (!path.empty()) {
        std::fprintf(stderr, "sandbox: crashed; the crash report is %s\n", path.c_str());
        std::fflush(stderr);
    }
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
    if (!g_reporting.exchange(true) && g_signalReportPath[0]) {
        const int fd = ::open(g_signalReportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            WriteRaw(fd, g_buildLines);
            WriteRaw(fd, "kind: fatal signal\nfatal: true\nmessage: ");
            WriteRaw(fd, SignalName(sig));
            WriteRaw(fd, "\nbacktrace:\n");
            void* frames[64];
            const int count = ::backtrace(frames, 64);
            ::backtrace_symbols_fd(frames, count, fd);
            WriteRaw(2, "sandbox: crashed; the crash report is ");
            WriteRaw(2, g_signalReportPath);
            WriteRaw(2, "\n");
            // The raw frames are safe on disk; naming the functions allocates and may start
            // addr2line, which a broken heap can hang, so the alarm ends the process if it does.
            ::alarm(g_namingSeconds.load());
            WriteRaw(fd, "stack:\n");
            WriteRaw(fd, CrashReporter::SymbolizeFrames(frames, count));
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
    g_folder = folder;
    const std::string path = fmt::format("{}/crash-signal-{}.txt", folder, ::getpid());
    if (path.size() >= sizeof g_signalReportPath) return false;
    std::memcpy(g_signalReportPath, path.c_str(), path.size() + 1);
    if (!g_installed.exchange(true)) {
        g_previousTerminate = std::set_terminate(&OnTerminate);
        // backtrace() loads its unwinder lazily; do it now rather than inside a signal handler.
        void* warm[1];
        ::backtrace(warm, 1);
        // The handler runs on a stack of its own: a stack overflow is a SIGSEGV with no room
        // left on the thread's stack, and without it the report would never be written.
        static char alternateStack[256 * 1024];
        stack_t ss{};
        ss.ss_sp = alternateStack;
        ss.ss_size = sizeof alternateStack;
        const bool haveStack = ::sigaltstack(&ss, nullptr) == 0;
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
            struct sigaction sa {};
            sa.sa_handler = &OnSignal;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = haveStack ? SA_ONSTACK : 0;
            ::sigaction(sig, &sa, nullptr);
        }
    }
    return true;
}

void CrashReporter::SetNamingTimeLimit(unsigned seconds) { g_namingSeconds.store(seconds > 0 ? seconds : 1); }

bool CrashReporter::IsInstalled() { return g_installed.load(); }

void CrashReporter::SetBuildInfo(const std::string& version, const std::string& commit) {
    g_buildLines = fmt::format("version: {}\ncommit: {}\n", version, commit);
}
void CrashReporter::SetReportUncaughtExceptionsAsFatal(bool fatal) { g_fatal.store(fatal); }
bool CrashReporter::ReportUncaughtExceptionsAsFatal() { return g_fatal.load(); }

std::string CrashReporter::WriteReport(const std::string& kind, const std::string& message) {
    if (g_folder.empty()) return {};
    const std::string path = NewReportPath();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return {};
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    std::fprintf(f, "%skind: %s\nfatal: %s\nmessage: %s\nstack:\n%s", g_buildLines.c_str(), kind.c_str(),
                 g_fatal.load() ? "true" : "false", message.c_str(), SymbolizeFrames(frames, count).c_str());
    std::fclose(f);
    return path;
}

namespace {

std::string Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

// Function names of module offsets, from addr2line (it reads the symbol table and the debug
// information, which the dynamic symbols of an executable lack). LLVM's addr2line comes first
// when it is installed: GNU addr2line decodes the line table of every unit of a clang build
// before the one it looks for, gigabytes for a sanitizer build's tests. Empty when neither runs.
std::vector<std::string> Addr2Line(const std::string& module, const std::vector<uintptr_t>& offsets) {
    static const char* const Tools[] = {"/usr/bin/llvm-addr2line", "/usr/bin/addr2line"};
    const char* const* tool =
        std::find_if(std::begin(Tools), std::end(Tools), [](const char* t) { return ::access(t, X_OK) == 0; });
    if (offsets.empty() || tool == std::end(Tools) || module.find('\'') != std::string::npos) return {};
    std::string command = fmt::format("{} -f -C -e '{}'", *tool, module);
    for (uintptr_t o : offsets) command += fmt::format(" {:#x}", o);
    command += " 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    std::vector<std::string> names;
    char line[4096];
    // Two lines per address: the function, then file:line.
    for (bool function = true; std::fgets(line, sizeof line, pipe); function = !function) {
        if (!function) continue;
        std::string name(line);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
        names.push_back(name);
    }
    ::pclose(pipe);
    if (names.size() != offsets.size()) return {};
    return names;
}

}  // namespace

std::string CrashReporter::SymbolizeFrames(void* const* frames, int count) {
    struct Frame {
        std::string module, function;
        uintptr_t offset = 0;
    };
    std::vector<Frame> out(static_cast<size_t>(std::max(count, 0)));
    std::map<std::string, std::vector<size_t>> unnamed;  // module -> frames without a name
    for (size_t i = 0; i < out.size(); ++i) {
        Dl_info info{};
        const auto address = reinterpret_cast<uintptr_t>(frames[i]);
        if (::dladdr(frames[i], &info) && info.dli_fname) {
            out[i].module = info.dli_fname;
            // The executable may be named as it was started (relative, or not at all).
            if (out[i].module.empty() || ::access(out[i].module.c_str(), R_OK) != 0) out[i].module = "/proc/self/exe";
            // A return address points past the call; one byte back is inside the calling line.
            out[i].offset = address - reinterpret_cast<uintptr_t>(info.dli_fbase) - (i > 0 ? 1 : 0);
            if (info.dli_sname) out[i].function = Demangle(info.dli_sname);
            else unnamed[out[i].module].push_back(i);
        } else {
            out[i].module = "?";
            out[i].offset = address;
        }
    }
    for (const auto& [module, indices] : unnamed) {
        std::vector<uintptr_t> offsets;
        for (size_t i : indices) offsets.push_back(out[i].offset);
        const std::vector<std::string> names = Addr2Line(module, offsets);
        for (size_t k = 0; k < names.size(); ++k)
            if (names[k] != "??") out[indices[k]].function = names[k];
    }
    std::string text;
    for (size_t i = 0; i < out.size(); ++i)
        text += fmt::format("#{} {} ({}+{:#x})\n", i, out[i].function.empty() ? "??" : out[i].function, out[i].module,
                            out[i].offset);
    return text;
}

}  // namespace Engine
