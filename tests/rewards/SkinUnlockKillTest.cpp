// A skin unlocked by a reward, with the game killed at every single write and sync the store
// makes: the stored unlocks come back readable, the skins unlocked before are all still there,
// and once the game went on to say the skin was granted, that skin is stored as unlocked. The
// kill points are counted, not timed: the child dies by SIGKILL just before its Nth file
// operation, for N = 1, 2, ... until a run gets through.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/Core.h"
#include "engine/core/SceneLoader.h"
#include "engine/services/Prefs.h"
#include "engine/services/PrefsStore.h"
#include "game/rewards/SkinsMetaData.h"
#include "services/TempDir.h"

using namespace Engine;

namespace {

int g_operations = 0;
int g_killAt = 0;

void Operation() {
    if (g_killAt > 0 && ++g_operations >= g_killAt) ::kill(::getpid(), SIGKILL);
}

// The default file system with every call that changes a file counted.
sqlite3_vfs* g_baseVfs = nullptr;
sqlite3_vfs g_countingVfs;
sqlite3_io_methods g_methods;

struct CountingFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f)->real; }
const sqlite3_io_methods& M(sqlite3_file* f) { return *Real(f)->pMethods; }

void FillMethods(int version) {
    sqlite3_io_methods& m = g_methods;
    m.iVersion = version;
    m.xClose = [](sqlite3_file* f) { return M(f).xClose(Real(f)); };
    m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) { return M(f).xRead(Real(f), b, n, at); };
    m.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
        Operation();
        return M(f).xWrite(Real(f), b, n, at);
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        Operation();
        return M(f).xTruncate(Real(f), size);
    };
    m.xSync = [](sqlite3_file* f, int flags) {
        Operation();
        return M(f).xSync(Real(f), flags);
    };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return M(f).xFileSize(Real(f), size); };
    m.xLock = [](sqlite3_file* f, int level) { return M(f).xLock(Real(f), level); };
    m.xUnlock = [](sqlite3_file* f, int level) { return M(f).xUnlock(Real(f), level); };
    m.xCheckReservedLock = [](sqlite3_file* f, int* out) { return M(f).xCheckReservedLock(Real(f), out); };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) { return M(f).xFileControl(Real(f), op, arg); };
    m.xSectorSize = [](sqlite3_file* f) { return M(f).xSectorSize(Real(f)); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) { return M(f).xDeviceCharacteristics(Real(f)); };
    m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return M(f).xShmMap(Real(f), region, size, extend, out);
    };
    m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) { return M(f).xShmLock(Real(f), offset, n, flags); };
    m.xShmBarrier = [](sqlite3_file* f) { M(f).xShmBarrier(Real(f)); };
    m.xShmUnmap = [](sqlite3_file* f, int del) { return M(f).xShmUnmap(Real(f), del); };
    m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return M(f).xFetch(Real(f), at, n, out); };
    m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) { return M(f).xUnfetch(Real(f), at, p); };
}

int CountingOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* counting = reinterpret_cast<CountingFile*>(file);
    counting->real = reinterpret_cast<sqlite3_file*>(counting + 1);
    counting->real->pMethods = nullptr;
    const int rc = g_baseVfs->xOpen(g_baseVfs, name, counting->real, flags, outFlags);
    if (counting->real->pMethods) {
        if (g_methods.iVersion == 0) FillMethods(std::min(counting->real->pMethods->iVersion, 3));
        counting->base.pMethods = &g_methods;
    } else counting->base.pMethods = nullptr;
    return rc;
}

void InstallCountingVfs() {
    g_baseVfs = sqlite3_vfs_find(nullptr);
    g_countingVfs = *g_baseVfs;
    g_countingVfs.pNext = nullptr;
    g_countingVfs.zName = "counting-skins";
    g_countingVfs.szOsFile = static_cast<int>(sizeof(CountingFile)) + g_baseVfs->szOsFile;
    g_countingVfs.xOpen = CountingOpen;
    g_countingVfs.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
        Operation();
        return g_baseVfs->xDelete(g_baseVfs, name, syncDir);
    };
    sqlite3_vfs_register(&g_countingVfs, 1);
}

const std::string Before =
    R"({"SkinsDataList":[{"Id":"runner","IsOpen":true},{"Id":"miner","IsOpen":false}],"SelectedSkin":""})";

// The game's side: the store loads with the level, a rewarded ad pays the unlock, and only
// after OpenSkin returns does the game tell the player (here: a mark on the disk).
[[noreturn]] void Unlock(const std::string& prefsPath, const std::string& grantedPath) {
    InstallCountingVfs();
    Prefs::Open(prefsPath);
    {
        World world;
        const Json store = {
            {"name", "Skins"},
            {"components", Json::array({{{"type", "SkinsMetaData"},
                                         {"_skinsDb", Json::array({{{"template", "templates/board/skin_runner.json"},
                                                                    {"component", "CharacterSkin"}},
                                                                   {{"template", "templates/board/skin_miner.json"},
                                                                    {"component", "CharacterSkin"}}})}}})}};
        if (!SceneLoader::LoadLevelJson(world, {{"objects", Json::array({store})}}, "kill.json").ok) ::_exit(2);
        if (!SkinsMetaData::IsLoaded(world)) ::_exit(3);
        if (SkinsMetaData::OpenSkin(world, "miner")) std::ofstream(grantedPath) << "granted";
    }
    Prefs::Close();
    ::_exit(0);
}

}  // namespace

TEST(SkinUnlockKill, AnUnlockKilledAtAnyWriteIsEitherNotGrantedOrStored) {
    Prefs::Close();
    TestSupport::TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string prefsPath = dir / "prefs.db";
    const std::string grantedPath = dir / "granted";
    int grantedRuns = 0, lostBeforeGrant = 0;
    int killAt = 1;
    for (;; ++killAt) {
        ASSERT_LT(killAt, 1000) << "the unlock never completed";
        std::filesystem::remove_all(dir.Path() + "/");
        std::filesystem::create_directories(dir.Path());
        {
            PrefsStore store(prefsPath);
            ASSERT_TRUE(store.Persistent());
            ASSERT_TRUE(store.SetString(SkinsMetaData::PrefsKey, Before));
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            g_killAt = killAt;
            Unlock(prefsPath, grantedPath);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "the unlock failed on its own at operation " << killAt << " (status " << status << ")";

        const bool granted = std::filesystem::exists(grantedPath);
        PrefsStore store(prefsPath);
        ASSERT_TRUE(store.Persistent()) << "after a kill at operation " << killAt;
        SkinsData data;
        std::vector<std::string> warnings;
        ASSERT_TRUE(SkinsData::Parse(store.GetString(SkinsMetaData::PrefsKey), data, warnings))
            << "unreadable after a kill at operation " << killAt;
        ASSERT_NE(data.Find("runner"), nullptr);
        EXPECT_TRUE(data.Find("runner")->isOpen) << "an earlier unlock lost at operation " << killAt;
        const bool stored = data.Find("miner") && data.Find("miner")->isOpen;
        if (granted) {
            ++grantedRuns;
            EXPECT_TRUE(stored) << "granted but not stored, killed at operation " << killAt;
        } else if (!stored) ++lostBeforeGrant;
        if (!killed) {
            EXPECT_TRUE(granted && stored);
            break;
        }
    }
    EXPECT_GT(lostBeforeGrant, 0) << "no kill came before the unlock reached the store";
    EXPECT_GT(killAt, 3) << "the unlock's write has several operations to be killed at";
    RecordProperty("kill_points", killAt - 1);
}
