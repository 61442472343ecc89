/*
 * Drives a key-value store kept in an SQLite file through reopening, damage, failing writes and a
 * read-only folder, and checks which values come back. A store is closed by leaving its scope, and
 * a second one on the same path then shows what reached the disk. Persistent() tells a store that
 * writes to its file from one whose changes live in memory. The simulated disk faults are static
 * switches on PrefsStore, shared by all stores in the process, so the tests that set them hold a
 * DiskFaults to switch them off again.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "engine/services/PrefsStore.h"
#include "services/TempDir.h"

using namespace Engine;

namespace {

// rfind with position 0 can match at the very start and nowhere else, which makes it a starts-with
// test. Subfolders are not searched, and a missing folder throws.
bool HasFileStartingWith(const std::string& folder, const std::string& prefix) {
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

// A store holding the values players would miss most.
void WriteTheValuesPlayersKeep(const std::string& path) {
    // The store closes when this function returns, so callers can reopen the file or change its
    // folder's permissions. A failed ASSERT here leaves this helper but not the test that called
    // it.
    PrefsStore store(path);
    ASSERT_TRUE(store.Persistent());
    ASSERT_TRUE(store.SetInt("purchasesVersion", 7));
    ASSERT_TRUE(store.SetString("SkinsMetaData", "{\"SelectedSkin\":2}"));
}

// These must stay the same pair that WriteTheValuesPlayersKeep stores. 7 differs from the 0 of a
// missing key, so an empty store cannot pass.
void ExpectTheValuesPlayersKeep(PrefsStore& store) {
    EXPECT_EQ(store.GetInt("purchasesVersion"), 7);
    EXPECT_EQ(store.GetString("SkinsMetaData"), "{\"SelectedSkin\":2}");
}

// Everything the disk is made to do wrong is undone at the end, whatever the test asserted.
struct DiskFaults {
    // A destructor also runs when a failed ASSERT returns early, so a fault cannot leak into the
    // next test.
    ~DiskFaults() {
        PrefsStore::FailSetUpForTests(SQLITE_OK);
        PrefsStore::ReadOnlyDiskForTests(false);
    }
};

}  // namespace

TEST(Prefs, ValuesSurviveReopening) {
    TestSupport::TempDir dir;
    const std::string path = dir / "prefs.db";
    {
        // The inner scope destroys this store before the next one opens the same file, so the
        // later reads are answered from disk and not from this object's memory.
        PrefsStore store(path);
        EXPECT_TRUE(store.Persistent());
        EXPECT_EQ(store.GetInt("purchasesVersion"), 0);
        EXPECT_TRUE(store.SetInt("purchasesVersion", 7));
        EXPECT_TRUE(store.SetFloat("volume", 0.25f));
        EXPECT_TRUE(store.SetString("SkinsMetaData", "{\"SelectedSkin\":2}"));
        // Keys are data, never SQL.
        EXPECT_TRUE(store.SetString("x'); DROP TABLE prefs; --", "still a key"));
    }
    PrefsStore store(path);
    EXPECT_EQ(store.GetInt("purchasesVersion"), 7);
    EXPECT_FLOAT_EQ(store.GetFloat("volume"), 0.25f);
    EXPECT_EQ(store.GetString("SkinsMetaData"), "{\"SelectedSkin\":2}");
    // The odd key has to come back unchanged, and the reads above show that the table it names is
    // still there.
    EXPECT_EQ(store.GetString("x'); DROP TABLE prefs; --"), "still a key");
    EXPECT_TRUE(store.DeleteKey("volume"));
    EXPECT_FALSE(store.HasKey("volume"));
}

TEST(Prefs, AValueOfAnotherKindGivesTheDefault) {
    TestSupport::TempDir dir;
    PrefsStore store(dir / "prefs.db");
    store.SetString("purchasesVersion", "seven");
    LogCapture log;
    // The default is 3 and not 0, so a string quietly converted to zero would be told apart from
    // the caller's default.
    EXPECT_EQ(store.GetInt("purchasesVersion", 3), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "holds a string, not an int"));
}

TEST(Prefs, ACorruptStoreIsSetAsideAndTheGameStartsWithDefaults) {
    TestSupport::TempDir dir;
    const std::string path = dir / "prefs.db";
    {
        PrefsStore store(path);
        store.SetInt("purchasesVersion", 9);
    }
    // These are SQLite's side files for write-ahead logging. Pages left in the log could stand in
    // for the ones damaged below. remove() just returns false for a file that is not there.
    for (const char* side : {"-wal", "-shm"}) std::filesystem::remove(path + side);
    {
        // Scribble over the middle of the file: the header survives, the pages do not.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // SQLite's file header takes the first 100 bytes, so the junk covers offsets 100 to 8099.
        // Opening with both in and out keeps the existing contents instead of truncating them.
        f.seekp(100);
        const std::string junk(8000, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    LogCapture log;
    PrefsStore store(path);
    EXPECT_TRUE(log.Count(LogLevel::Error) > 0);
    EXPECT_TRUE(store.Persistent());
    // The 9 is gone because a new, empty store took the place of the damaged file, which stays
    // beside it under another name.
    EXPECT_EQ(store.GetInt("purchasesVersion"), 0);
    EXPECT_TRUE(HasFileStartingWith(dir.Path(), "prefs.db.corrupt-"));
    EXPECT_TRUE(store.SetInt("purchasesVersion", 1));
}

TEST(Prefs, AFileThatIsNotAStoreIsSetAside) {
    TestSupport::TempDir dir;
    const std::string path = dir / "prefs.db";
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // the store opens it.
    std::ofstream(path) << "this is not a database, just some text that is long enough to look like a header";
    LogCapture log;
    PrefsStore store(path);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not a usable store"));
    EXPECT_TRUE(HasFileStartingWith(dir.Path(), "prefs.db.corrupt-"));
    EXPECT_TRUE(store.SetString("k", "v"));
    EXPECT_EQ(store.GetString("k"), "v");
}

TEST(Prefs, OnlyDamageReportedBySqliteSetsTheStoreAside) {
    struct Case {
        int code;
        bool setAside;
    };
    // The first six codes say that the disk or the access failed, not that the data is bad, so the
    // file must stay in place. The last two report the contents themselves as damaged.
    for (const Case& c : {Case{SQLITE_FULL, false}, Case{SQLITE_IOERR, false}, Case{SQLITE_CANTOPEN, false},
                          Case{SQLITE_READONLY, false}, Case{SQLITE_PERM, false}, Case{SQLITE_BUSY, false},
                          Case{SQLITE_CORRUPT, true}, Case{SQLITE_NOTADB, true}}) {
        SCOPED_TRACE(sqlite3_errstr(c.code));
        TestSupport::TempDir dir;
        const std::string path = dir / "prefs.db";
        WriteTheValuesPlayersKeep(path);
        DiskFaults faults;
        // Armed after the values are written, so the fault meets the reopening and not the
        // preparation.
        PrefsStore::FailSetUpForTests(c.code);
        {
            LogCapture log;
            PrefsStore store(path);
            // This holds for damage too: the fault is still armed while the store is set up, so
            // setting the file aside does not bring back a persistent store.
            EXPECT_FALSE(store.Persistent());
            EXPECT_EQ(HasFileStartingWith(dir.Path(), "prefs.db.corrupt-"), c.setAside);
            if (!c.setAside) {
                EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot be written; its values are used"));
                ExpectTheValuesPlayersKeep(store);
                // The game goes on: changes live in memory for this run.
                EXPECT_TRUE(store.SetInt("purchasesVersion", 8));
                EXPECT_EQ(store.GetInt("purchasesVersion"), 8);
            }
        }
        // A store that was set aside no longer has its values at this path, so there is nothing to
        // compare after a restart.
        if (c.setAside) continue;
        // Space is back: the next start finds the store exactly as it was.
        PrefsStore::FailSetUpForTests(SQLITE_OK);
        PrefsStore store(path);
        EXPECT_TRUE(store.Persistent());
        // The value is 7 again, not the 8 set above: the change made in memory did not reach the
        // file.
        ExpectTheValuesPlayersKeep(store);
    }
}

TEST(Prefs, AReadOnlyDataFolderKeepsTheStoredValues) {
    TestSupport::TempDir dir;
    const std::string folder = dir / "data";
    const std::string path = folder + "/prefs.db";
    WriteTheValuesPlayersKeep(path);
    DiskFaults faults;
    // Root writes through any permission bits, so there the store's own files open read-only
    // as they would on a read-only disk.
    const bool root = ::geteuid() == 0;
    // Both branches lead to the same checks. Mode 0555 takes away the right to create files in the
    // folder, which SQLite needs for its journal.
    if (root) PrefsStore::ReadOnlyDiskForTests(true);
    else ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    {
        LogCapture log;
        PrefsStore store(path);
        EXPECT_FALSE(store.Persistent());
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot be written; its values are used"));
        ExpectTheValuesPlayersKeep(store);
        EXPECT_TRUE(store.SetString("SkinsMetaData", "changed for this run"));
        EXPECT_EQ(store.GetString("SkinsMetaData"), "changed for this run");
    }
    // Write access has to return before the store is reopened as persistent, and before TempDir
    // can delete what is inside the folder.
    if (!root) ::chmod(folder.c_str(), 0755);
    PrefsStore::ReadOnlyDiskForTests(false);
    EXPECT_FALSE(HasFileStartingWith(folder, "prefs.db.corrupt-"));
    PrefsStore store(path);
    EXPECT_TRUE(store.Persistent());
    ExpectTheValuesPlayersKeep(store);
}

TEST(Prefs, AnUncreatableStoreFallsBackToMemory) {
    TestSupport::TempDir dir;
    std::ofstream(dir / "file") << "x";
    LogCapture log;
    // "file" is a regular file, so no path below it can be created, not even by root.
    PrefsStore store(dir / "file/prefs.db");
    EXPECT_FALSE(store.Persistent());
    EXPECT_TRUE(store.SetInt("a", 1));
    EXPECT_EQ(store.GetInt("a"), 1);
}

TEST(Prefs, TheFacadeOpensTheChosenStore) {
    TestSupport::TempDir dir;
    Prefs::Open(dir / "prefs.db");
    Prefs::SetInt("purchasesVersion", 4);
    // Closing between the two opens makes the second one read the 4 from disk. The last Close()
    // lets go of the file before its folder is removed.
    Prefs::Close();
    Prefs::Open(dir / "prefs.db");
    EXPECT_EQ(Prefs::GetInt("purchasesVersion"), 4);
    Prefs::Close();
}
