#include <gtest/gtest.h>

#include <filesystem>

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
    for (const Case& c :
         {Case{"purchases", true}, Case{"stats.csv", true}, Case{"with space", true}, Case{"", false}, Case{".", false},
          Case{"..", false}, Case{"a/b", false}, Case{"..\\up", false}, Case{"wild*", false}, Case{"new\nline", false}})
        EXPECT_EQ(Storage::IsPlainFileName(c.name), c.plain) << '"' << c.name << '"';
    EXPECT_TRUE(Storage::IsSafeRelativePath("Purchases/purchases"));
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
    for (S stage : {S::Open, S::Write, S::Sync, S::Close, S::Rename}) {
        AtomicFile::FailAtForTests(stage);
        std::string error;
        EXPECT_FALSE(AtomicFile::Write(path, std::string(4096, 'x'), &error));
        AtomicFile::FailAtForTests(S::None);
        EXPECT_NE(error.find("No space left"), std::string::npos) << error;
        EXPECT_EQ(*Storage::ReadAllText(path), "previous contents\n") << "stage " << static_cast<int>(stage);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    }
    // After the rename the new contents stand even if the folder cannot be flushed.
    AtomicFile::FailAtForTests(S::SyncFolder);
    EXPECT_FALSE(AtomicFile::Write(path, "new\n"));
    AtomicFile::FailAtForTests(S::None);
    EXPECT_EQ(*Storage::ReadAllText(path), "new\n");
}
