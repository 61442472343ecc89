#include "engine/services/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include <fmt/format.h>

namespace Engine {
namespace {

std::atomic<AtomicFile::Stage> g_failAt{AtomicFile::Stage::None};
std::atomic<AtomicFile::StepHook> g_stepHook{nullptr};

// Every stage passes through here first, which makes it the one place for both test seams.
bool Injected(AtomicFile::Stage stage) {
    if (const AtomicFile::StepHook hook = g_stepHook.load(std::memory_order_relaxed)) hook(stage);
    if (g_failAt.load(std::memory_order_relaxed) != stage) return false;
    errno = ENOSPC;
    return true;
}

bool Fail(std::string* outError, const char* what, const std::string& path) {
    if (outError) *outError = fmt::format("{} {}: {}", what, path, std::strerror(errno));
    return false;
}

bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The writer's pid when `name` is one of our temporary files.
std::optional<pid_t> TemporaryOwner(const std::string& name) {
    const size_t mark = name.rfind(".tmp-");
    if (mark == std::string::npos || mark == 0) return std::nullopt;
    const char* digits = name.c_str() + mark + 5;
    const char* end = name.c_str() + name.size();
    pid_t pid = 0;
    const auto [stop, ec] = std::from_chars(digits, end, pid);
    if (ec != std::errc() || stop != end || pid <= 0) return std::nullopt;
    return pid;
}

bool ProcessGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

int AtomicFile::RemoveStaleTemporaries(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    const auto now = fs::file_time_type::clock::now();
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const auto owner = TemporaryOwner(it->path().filename().string());
        if (!owner || !fs::is_regular_file(it->symlink_status(ec))) continue;
        const auto written = fs::last_write_time(it->path(), ec);
        if (ec) continue;
        const bool old = now - written > StaleAfter;
        // Our own pid is only stale by age: it may be a write on another thread right now.
        if (!old && (*owner == ::getpid() || !ProcessGone(*owner))) continue;
        if (fs::remove(it->path(), ec)) ++removed;
        ec.clear();
    }
    return removed;
}

void AtomicFile::FailAtForTests(Stage stage) { g_failAt.store(stage, std::memory_order_relaxed); }
void AtomicFile::SetStepHookForTests(StepHook hook) { g_stepHook.store(hook, std::memory_order_relaxed); }

bool AtomicFile::Write(const std::string& path, std::string_view bytes, std::string* outError) {
    const std::string temp = fmt::format("{}.tmp-{}", path, ::getpid());
    int fd = Injected(Stage::Open) ? -1 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(outError, "cannot create", temp);

    auto abandon = [&](const char* what) {
        const int saved = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        errno = saved;
        return Fail(outError, what, temp);
    };

    if (Injected(Stage::Write)) {
        // A disk that fills up part-way: some bytes land, then the write fails.
        (void)WriteAll(fd, bytes.substr(0, bytes.size() / 2));
        errno = ENOSPC;
        return abandon("cannot write");
    }
    if (!WriteAll(fd, bytes)) return abandon("cannot write");
    if (Injected(Stage::Sync) || ::fsync(fd) != 0) return abandon("cannot flush");
    const int closeResult = Injected(Stage::Close) ? -1 : ::close(fd);
    fd = -1;
    if (closeResult != 0) return abandon("cannot close");
    if (Injected(Stage::Rename) || std::rename(temp.c_str(), path.c_str()) != 0) return abandon("cannot replace");

    // The new contents are in place; a failed folder sync only means the rename might not
    // survive a power cut, which still leaves the old file. Report it all the same.
    const std::string folder = FolderOf(path);
    const int dfd = Injected(Stage::SyncFolder) ? -1 : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return Fail(outError, "cannot open folder", folder);
    const bool synced = ::fsync(dfd) == 0;
    const int saved = errno;
    ::close(dfd);
    errno = saved;
    if (!synced) return Fail(outError, "cannot flush folder", folder);
    return true;
}

}  // namespace Engine
