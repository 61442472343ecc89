// A writer killed at every single write and sync it makes: the preferences store and the sheet
// cache must each come back as they were before or as they were meant to be after, never in
// between, and nothing may be set aside as damaged. The kill points are counted, not timed: the
// child process dies by SIGKILL just before its Nth file operation, for N = 1, 2, ... until a
// run gets through unkilled, so every point is hit exactly once on every machine.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/PrefsStore.h"
#include "services/TempDir.h"
#include "support/KillPoints.h"

using namespace Engine;

namespace {

// --- The counting seam (used only in the child): TestSupport::KillPoints ---

void AtomicFileStep(AtomicFile::Stage) { TestSupport::KillPoints::Operation(); }

// --- The writes under test ---

struct Key {
    const char* name;
    std::string before, after;
};

std::string Repeated(char c, size_t n) { return std::string(n, c); }

// One value spans several pages, so a torn page write would show.
const std::vector<Key> Keys = {
    {"coins", "120", "4500"},
    {"volume", "0.25", "0.75"},
    {"nickname", Repeated('a', 9000), Repeated('b', 13000)},
    {"level", "3", "4"},
};

std::string Tab(int version, int rows) {
    std::ostringstream out;
    out << "id,price,version\n";
    for (int i = 0; i < rows; ++i) out << "item" << i << "," << (i * 7 + version) << "," << version << "\n";
    return out.str();
}
const std::string TabBefore = Tab(1, 40);
const std::string TabAfter = Tab(2, 400);

// The child's sequence, in order: two keys, the cache tab, two more keys, then the store closes
// (which checkpoints its journal into the main file). Step i of the outcome is write i.
constexpr int TabStep = 2;
constexpr int Steps = 5;

[[noreturn]] void WriteSequence(const std::string& prefsPath, const std::string& tabPath) {
    TestSupport::KillPoints::InstallCountingVfs();
    AtomicFile::SetStepHookForTests(AtomicFileStep);
    bool ok = true;
    {
        PrefsStore store(prefsPath);
        ok = store.Persistent();
        for (int step = 0; step < Steps && ok; ++step) {
            if (step == TabStep) ok = AtomicFile::Write(tabPath, TabAfter);
            else {
                const Key& key = Keys[step < TabStep ? step : step - 1];
                ok = store.SetString(key.name, key.after);
            }
        }
    }
    ::_exit(ok ? 0 : 1);
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> FileNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) names.push_back(e.path().filename());
    return names;
}

}  // namespace

TEST(CrashConsistency, AWriterKilledAtEveryWriteAndSyncLeavesTheOldStateOrTheNew) {
    TestSupport::TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string prefsPath = dir / "prefs.db";
    const std::string tabFolder = dir / "Purchases";
    const std::string tabPath = tabFolder + "/Stats.csv";
    std::vector<bool> seen(Steps + 1, false);  // by how many of the writes had landed

    int killAt = 1;
    for (;; ++killAt) {
        ASSERT_LT(killAt, 1000) << "the sequence never completed";
        std::filesystem::remove_all(dir.Path() + "/");
        std::filesystem::create_directories(tabFolder);
        {
            PrefsStore store(prefsPath);
            ASSERT_TRUE(store.Persistent());
            for (const Key& key : Keys) ASSERT_TRUE(store.SetString(key.name, key.before));
        }
        ASSERT_TRUE(AtomicFile::Write(tabPath, TabBefore));

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TestSupport::KillPoints::ArmAt(killAt);
            WriteSequence(prefsPath, tabPath);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "the writer failed on its own at operation " << killAt << " (status " << status << ")";

        // What each write left: 0 old, 1 new. The writes land in order, so the new ones form a
        // prefix; a later write that landed without an earlier one means a commit was lost.
        LogCapture log;
        std::vector<int> landed;
        {
            PrefsStore store(prefsPath);
            ASSERT_TRUE(store.Persistent()) << "after a kill at operation " << killAt;
            for (int step = 0; step < Steps; ++step) {
                if (step == TabStep) {
                    const std::string tab = ReadWhole(tabPath);
                    ASSERT_TRUE(tab == TabBefore || tab == TabAfter)
                        << "a torn cache tab (" << tab.size() << " bytes) after a kill at operation " << killAt;
                    landed.push_back(tab == TabAfter);
                    continue;
                }
                const Key& key = Keys[step < TabStep ? step : step - 1];
                const std::string value = store.GetString(key.name);
                ASSERT_TRUE(value == key.before || value == key.after)
                    << key.name << " holds " << value.size() << " bytes of neither value after a kill at operation "
                    << killAt;
                landed.push_back(value == key.after);
            }
        }
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << "after a kill at operation " << killAt;
        int count = 0;
        while (count < Steps && landed[count]) ++count;
        for (int step = count; step < Steps; ++step)
            ASSERT_FALSE(landed[step]) << "write " << step << " landed without write " << count
                                       << " (kill at operation " << killAt << ")";
        seen[count] = true;

        // A killed cache write leaves only its temporary behind, and start-up clears it.
        AtomicFile::RemoveStaleTemporaries(dir.Path());
        for (const std::string& name : FileNames(dir.Path())) {
            EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name << " set aside after a kill at " << killAt;
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name << " left after a kill at " << killAt;
        }
        if (!killed) {
            EXPECT_EQ(count, Steps) << "the unkilled run did not write everything";
            break;
        }
    }
    // The kill points reached every stretch of the sequence: before anything landed and
    // between each pair of writes (all of them landed is the unkilled run, at least).
    for (int count = 0; count <= Steps; ++count)
        EXPECT_TRUE(seen[count]) << "no kill left exactly " << count << " writes";
    // Six stages in the cache write alone, and several writes and syncs for each commit.
    EXPECT_GT(killAt, 6 + 2 * (Steps - 1));
    RecordProperty("kill_points", killAt - 1);
}
