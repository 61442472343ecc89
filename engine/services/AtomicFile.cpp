#include "engine/services/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>

namespace Engine {
namespace {

std::atomic<AtomicFile::Stage> g_gFailAt{AtomicFile::Stage::None};

bool Injected(AtomicFile::Stage stage) {
    if (g_gFailAt.load(std::memory_order_relaxed) != stage) return false;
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

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

void AtomicFile::FailAtForTests(Stage stage) { g_gFailAt.store(stage, std::memory_order_relaxed); }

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
