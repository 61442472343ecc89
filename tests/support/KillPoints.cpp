/*
 * Ends the process at a chosen file change, so a test can look at what SQLite leaves on disk after
 * a sudden death. InstallCountingVfs makes a wrapper the default VFS; a file opened through it
 * carries the real file behind it, and one shared method table forwards the calls. Writes,
 * truncations, syncs and deletions first pass through KillPoints::Operation, which checks the
 * armed limit.
 */
#include "support/KillPoints.h"

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>

namespace TestSupport {
namespace {

int g_operations = 0;
int g_killAt = 0;  // 0: count only

// A VFS that wraps the default one and counts every call that changes a file.
sqlite3_vfs* g_baseVfs = nullptr;
sqlite3_vfs g_countingVfs;
sqlite3_io_methods g_countingMethods;

// SQLite allocates szOsFile bytes and treats them as a sqlite3_file, so base must stay the first
// member for the casts to hold.
struct CountingFile {
    sqlite3_file base;
    sqlite3_file* real;  // the default VFS's file, placed right after this header
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f)->real; }
const sqlite3_io_methods& Methods(sqlite3_file* f) { return *Real(f)->pMethods; }

// The version tells SQLite which methods it may call: the shared-memory ones from 2 on, xFetch and
// xUnfetch from 3 on. It must not exceed the wrapped file's version, or a forwarder would call a
// pointer that file lacks.
void FillMethods(int version) {
    sqlite3_io_methods& m = g_countingMethods;
    m.iVersion = version;
    m.xClose = [](sqlite3_file* f) { return Methods(f).xClose(Real(f)); };
    m.xRead = [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) { return Methods(f).xRead(Real(f), buf, n, at); };
    m.xWrite = [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
        KillPoints::Operation();
        return Methods(f).xWrite(Real(f), buf, n, at);
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        KillPoints::Operation();
        return Methods(f).xTruncate(Real(f), size);
    };
    m.xSync = [](sqlite3_file* f, int flags) {
        KillPoints::Operation();
        return Methods(f).xSync(Real(f), flags);
    };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return Methods(f).xFileSize(Real(f), size); };
    m.xLock = [](sqlite3_file* f, int level) { return Methods(f).xLock(Real(f), level); };
    m.xUnlock = [](sqlite3_file* f, int level) { return Methods(f).xUnlock(Real(f), level); };
    m.xCheckReservedLock = [](sqlite3_file* f, int* out) { return Methods(f).xCheckReservedLock(Real(f), out); };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) { return Methods(f).xFileControl(Real(f), op, arg); };
    m.xSectorSize = [](sqlite3_file* f) { return Methods(f).xSectorSize(Real(f)); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) { return Methods(f).xDeviceCharacteristics(Real(f)); };
    m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return Methods(f).xShmMap(Real(f), region, size, extend, out);
    };
    m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        return Methods(f).xShmLock(Real(f), offset, n, flags);
    };
    m.xShmBarrier = [](sqlite3_file* f) { Methods(f).xShmBarrier(Real(f)); };
    m.xShmUnmap = [](sqlite3_file* f, int deleteFlag) { return Methods(f).xShmUnmap(Real(f), deleteFlag); };
    m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return Methods(f).xFetch(Real(f), at, n, out);
    };
    m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) { return Methods(f).xUnfetch(Real(f), at, p); };
}

int CountingOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* counting = reinterpret_cast<CountingFile*>(file);
    counting->real = reinterpret_cast<sqlite3_file*>(counting + 1);
    // SQLite calls xClose even after a failed open if pMethods is set. Clearing it first shows
    // whether the default VFS set it, and base.pMethods then follows suit.
    counting->real->pMethods = nullptr;
    const int rc = g_baseVfs->xOpen(g_baseVfs, name, counting->real, flags, outFlags);
    if (counting->real->pMethods) {
        // Version 0 marks the shared table as not yet filled; the first file opened fills it.
        if (g_countingMethods.iVersion == 0) FillMethods(std::min(counting->real->pMethods->iVersion, 3));
        counting->base.pMethods = &g_countingMethods;
    } else counting->base.pMethods = nullptr;
    return rc;
}

}  // namespace

void KillPoints::ArmAt(int n) {
    g_killAt = n;
    g_operations = 0;
}

void KillPoints::Operation() {
    // Armed at 3, two calls return and the third dies before its change is made. SIGKILL cannot be
    // caught, so no destructor or SQLite clean-up runs.
    if (g_killAt > 0 && ++g_operations >= g_killAt) ::kill(::getpid(), SIGKILL);
}

void KillPoints::InstallCountingVfs() {
    // A second installation would find the counting VFS here and make it its own base, so that an
    // open would call itself without end.
    g_baseVfs = sqlite3_vfs_find(nullptr);
    g_countingVfs = *g_baseVfs;
    g_countingVfs.pNext = nullptr;
    g_countingVfs.zName = "counting";
    g_countingVfs.szOsFile = static_cast<int>(sizeof(CountingFile)) + g_baseVfs->szOsFile;
    g_countingVfs.xOpen = CountingOpen;
    g_countingVfs.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
        KillPoints::Operation();
        return g_baseVfs->xDelete(g_baseVfs, name, syncDir);
    };
    sqlite3_vfs_register(&g_countingVfs, 1);
}

}  // namespace TestSupport
