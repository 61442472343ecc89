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
#include "support/KillPoints.h"

using namespace Engine;

namespace {

const std::string Before =
    R"({"SkinsDataList":[{"Id":"runner","IsOpen":true},{"Id":"miner","IsOpen":false}],"SelectedSkin":""})";

// The game's side: the store loads with the level, a rewarded ad pays the unlock, and only
// after OpenSkin returns does the game tell the player (here: a mark on the disk).
[[noreturn]] void Unlock(const std::string& prefsPath, const std::string& grantedPath) {
    TestSupport::KillPoints::InstallCountingVfs();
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
            TestSupport::KillPoints::ArmAt(killAt);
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
