/*
 * Checks which names and paths are accepted as staying inside a folder, where resources and data
 * are found, and that an interrupted write leaves either the old file or the new one. The failure
 * stage of AtomicFile is static and stays set until it is changed, so each injected failure is
 * followed by a return to S::None. Counting the entries of the temp folder shows whether a write
 * left its temporary behind.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/Storage.h"
#include "services/TempDir.h"

using namespace Engine;

TEST(Storage, PlainFileNames) {
    struct Case {
        const char* name;
        bool plain;
    };
    // The backslash, the star and the line break are legal in POSIX file names but are refused
    // here all the same.
    for (const Case& c :
         {Case{"purchases", true}, Case{"stats.csv", true}, Case{"with space", true}, Case{"", false}, Case{".", false},
          Case{"..", false}, Case{"a/b", false}, Case{"..\\up", false}, Case{"wild*", false}, Case{"new\nline", false}})
        EXPECT_EQ(Storage::IsPlainFileName(c.name), c.plain) << '"' << c.name << '"';
    EXPECT_TRUE(Storage::IsSafeRelativePath("Purchases/purchases"));
    // The first ".." cancels "Purchases" and the second climbs out of the folder, so a harmless
    // first segment is not enough.
    EXPECT_FALSE(Storage::IsSafeRelativePath("Purchases/../../secret"));
    EXPECT_FALSE(Storage::IsSafeRelativePath("/etc/passwd"));
    EXPECT_FALSE(Storage::IsSafeRelativePath("Purchases//x"));
}

TEST(Storage, ResourcesStayInsideTheResourceFolder) {
    LogCapture log;
    EXPECT_FALSE(Storage::ReadResource("../project.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not a relative path"));
    EXPECT_FALSE(Storage::ReadResource("Purchases/no-such-tab"));
    // The built-in tab copies are found without their extension.
    EXPECT_TRUE(Storage::ReadResource("Purchases/purchases"));
}

TEST(Storage, DataPathSettingWins) {
    TestSupport::TempDir dir;
    // The trailing slash is dropped: the path reads back as "data", without it.
    Storage::SetDataPath(dir / "data/");
    EXPECT_EQ(Storage::DataPath(), dir / "data");
    EXPECT_TRUE(Storage::EnsureDataPath());
    EXPECT_TRUE(Storage::DirectoryExists(dir / "data"));
    Storage::SetDataPath("");
    EXPECT_NE(Storage::DataPath(), dir / "data");
}

TEST(AtomicFile, ReplacesTheWholeFile) {
    TestSupport::TempDir dir;
    const std::string path = dir / "tab.csv";
    ASSERT_TRUE(AtomicFile::Write(path, "old,1\n"));
    ASSERT_TRUE(AtomicFile::Write(path, "new,2\n"));
    EXPECT_EQ(*Storage::ReadAllText(path), "new,2\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "temporary file left behind";
}

TEST(AtomicFile, AFailureAtAnyStageKeepsThePreviousFile) {
    TestSupport::TempDir dir;
    const std::string path = dir / "tab.csv";
    ASSERT_TRUE(AtomicFile::Write(path, "previous contents\n"));
    using S = AtomicFile::Stage;
    // These are the stages up to and including the rename. A failure in one of them must leave the
    // old contents and a single entry in the folder.
    for (S stage : {S::Open, S::Write, S::Sync, S::Close, S::Rename}) {
        AtomicFile::FailAtForTests(stage);
        std::string error;
        EXPECT_FALSE(AtomicFile::Write(path, std::string(4096, 'x'), &error));
        AtomicFile::FailAtForTests(S::None);
        // This is the system's text for a full disk, so the injected failure is reported through
        // the same error string as a real one.
        EXPECT_NE(error.find("No space left"), std::string::npos) << error;
        EXPECT_EQ(*Storage::ReadAllText(path), "previous contents\n") << "stage " << static_cast<int>(stage);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    }
    // After the rename the new contents stand even if the folder cannot be flushed.
    AtomicFile::FailAtForTests(S::SyncFolder);
    // False does not prove that the old file is still there: at this stage the write reports
    // failure although the new contents are in place.
    EXPECT_FALSE(AtomicFile::Write(path, "new\n"));
    AtomicFile::FailAtForTests(S::None);
    EXPECT_EQ(*Storage::ReadAllText(path), "new\n");
}

TEST(AtomicFile, TemporariesOfKilledWritesAreRemovedAtStart) {
    TestSupport::TempDir dir;
    // A pid that is surely gone: a child that has exited and been reaped.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit ends the child without running exit handlers or flushing the stream buffers it copied
    // from the test process.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(Storage::CreateDirectories(dir / "Purchases"));
    // Without an age the file keeps the time it was just written.
    const auto make = [&](const std::string& name, std::chrono::seconds age = {}) {
        std::ofstream(dir / name) << "part of a write";
        if (age.count())
            std::filesystem::last_write_time(dir / name, std::filesystem::file_time_type::clock::now() - age);
    };
    // The parent process serves as a live writer that is not this one.
    const std::string dead = std::to_string(child), alive = std::to_string(::getppid()),
                      own = std::to_string(::getpid());
    make("prefs.json.tmp-" + dead);
    make("Purchases/stats.csv.tmp-" + dead);
    make("Purchases/stats.csv.tmp-" + alive);
    // Same live pid as the file above, but two minutes old. Age alone decides between them: the
    // fresh one may still be in use, the old one goes.
    make("Purchases/purchases.csv.tmp-" + alive, std::chrono::minutes(2));
    make("analytics.jsonl.tmp-" + own);
    make("Purchases/stats.csv");
    // Neither "later" nor "12x" is a whole number, so these two do not count as temporaries of a
    // write.
    make("notes.tmp-later");
    make("tab.csv.tmp-12x");
    // Two files of the dead process and the old one of the live process make 3. Two of them lie in
    // "Purchases", so the scan goes into subfolders.
    EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(dir.Path()), 3);
    for (const std::string& gone :
         {"prefs.json.tmp-" + dead, "Purchases/stats.csv.tmp-" + dead, "Purchases/purchases.csv.tmp-" + alive})
        EXPECT_FALSE(Storage::FileExists(dir / gone)) << gone;
    for (const std::string& kept :
         {"Purchases/stats.csv.tmp-" + alive, "analytics.jsonl.tmp-" + own, std::string("Purchases/stats.csv"),
          std::string("notes.tmp-later"), std::string("tab.csv.tmp-12x")})
        EXPECT_TRUE(Storage::FileExists(dir / kept)) << kept;
    EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(dir / "missing"), 0);
}
