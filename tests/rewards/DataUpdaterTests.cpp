/*
 * Follows the sheet sync from start to published table against a spreadsheet server on loopback.
 * The updater asks for the version tab first: an equal version reads the local copies, and a
 * different one downloads purchases, stats and parameters in that order. Local copies are the
 * cached tabs, or the built-in ones where no cache exists. The version is stored once the tabs are
 * in, so a run broken off halfway is repeated. Answers arrive on server and worker threads, which
 * is why the tests step frames until a condition holds.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/services/AtomicFile.h"
#include "rewards/RewardsTestSupport.h"
#include "services/LoopbackServer.h"

using namespace Engine;

namespace {

// What GetValue returns for an unknown key or before the table is there. Zero would not do, as it
// is a valid price.
constexpr float Lowest = std::numeric_limits<float>::lowest();

// The spreadsheet service on loopback: tab 0 answers the version, the others their CSV.
class SheetServer {
public:
    SheetServer() {
        // The pattern matches the decoded path and accepts slashes, so a document id that contains
        // one is still captured whole.
        server.server.Get(R"(/spreadsheets/d/(.+)/export)",
                          [this](const httplib::Request& req, httplib::Response& res) {
                              // The handler runs on a server thread. Tests that touch the public
                              // members without this lock do so before the updater exists or after
                              // its run has ended.
                              std::lock_guard lock(_mutex);
                              const int64_t gid = std::stoll(req.get_param_value("gid"));
                              ++requests[gid];
                              tableIds.push_back(req.matches[1]);
                              const auto it = tabs.find(gid);
                              // An unset tab and one listed as failing look the same to the
                              // client: HTTP 500.
                              if (it == tabs.end() || failing.count(gid)) {
                                  res.status = 500;
                                  return;
                              }
                              res.set_content(it->second, "text/csv");
                          });
        server.Start();
    }
    void Set(int64_t gid, std::string body) {
        std::lock_guard lock(_mutex);
        tabs[gid] = std::move(body);
    }
    int Requests(int64_t gid) {
        std::lock_guard lock(_mutex);
        return requests[gid];
    }

    TestSupport::LoopbackServer server;
    std::map<int64_t, std::string> tabs;
    std::map<int64_t, int> requests;
    std::set<int64_t> failing;
    std::vector<std::string> tableIds;

private:
    std::mutex _mutex;
};

class DataUpdaterTest : public Testing::RewardsTest {
protected:
    // Only fills the server. The updater stays offline until a test calls Online.
    void SetUp() override {
        RewardsTest::SetUp();
        // The pistol appears in the purchases tab with 0 and in the parameters tab with 99, which
        // shows which tab wins.
        _sheets.Set(0, "7\n");
        _sheets.Set(11, "Id,Price,Uses\npistol,0,30\nrifle,1,40\n");
        _sheets.Set(22, "rifle_damage,rifle_rate\n3_2,0.5\n");
        _sheets.Set(33, "Key,Value\nbot_limit,12\npistol,99\n");
    }

    void Online() {
        ServiceSettings settings;
        settings.sheetHost = _sheets.server.Base();
        Services::SetSettings(settings);
    }

    // A DataUpdater set up as a scene would, then created.
    DataUpdater* Create(const std::string& tableId = "doc-1") {
        GameObject* go = GetWorld().CreateObject("DataUpdater");
        // Kept inactive until the fields are set, because the sync begins when the object becomes
        // active.
        go->SetActive(false);
        auto* updater = go->AddComponent<DataUpdater>();
        updater->tableId = tableId;
        updater->purchasesSheet = {"purchases", 11};
        updater->statsSheet = {"stats", 22};
        updater->parametersSheet = {"parameters", 33};
        go->SetActive(true);
        return updater;
    }

    void WriteCache(const std::string& name, const std::string& text) {
        ASSERT_TRUE(Storage::CreateDirectories(DataUpdater::CacheFolder()));
        // The write goes through AtomicFile, so a fault injected there would hit this helper too:
        // fill the cache first.
        ASSERT_TRUE(AtomicFile::Write(DataUpdater::CacheFolder() + name + ".csv", text));
    }
    std::string Cached(const std::string& name) {
        return Storage::ReadAllText(DataUpdater::CacheFolder() + name + ".csv").value_or("<none>");
    }
    bool SyncEnded() {
        return _log.Contains("Purchases sync completed!") || _log.Contains("Downloading error") ||
               DataUpdater::Synced(GetWorld());
    }

    SheetServer _sheets;
};

}  // namespace

TEST_F(DataUpdaterTest, OfflineFirstStartReadsTheBuiltInCopies) {
    std::thread::id toldOn;
    // Subscribed before the updater is created, so the notice cannot be missed.
    DataUpdater::OnSynced(GetWorld()).Add([&] { toldOn = std::this_thread::get_id(); });
    Create();
    ASSERT_TRUE(StepUntil([this] { return DataUpdater::Synced(GetWorld()); }));
    EXPECT_EQ(toldOn, std::this_thread::get_id()) << "the table arrives on the main thread";
    EXPECT_EQ(DataUpdater::GetValue(GetWorld(), "bot_limit"), 20.0f);  // content/resources/Purchases/parameters.csv
    EXPECT_EQ(DataUpdater::GetValue(GetWorld(), "no_such_key"), Lowest);
    EXPECT_EQ(_sheets.Requests(0), 0);
    // Every start reads the purchase table; its dump is a developer trace, not console output.
    ASSERT_TRUE(_log.Contains("MainSheet text \n"));
    // Checks every matching line, so one dump at a louder level among several is caught as well.
    for (const LogLine& line : _log.Lines()) {
        if (line.text.find("MainSheet text") != std::string::npos) {
            EXPECT_EQ(line.level, LogLevel::Debug);
        }
    }
}

TEST_F(DataUpdaterTest, AnEqualVersionDownloadsNothing) {
    Online();
    Prefs::SetInt("purchasesVersion", 7);
    // The price 5 differs from the 0 the server holds, so the value read later tells which source
    // was used.
    WriteCache("purchases", "Id,Price\npistol,5\n");
    int told = 0;
    DataUpdater::OnSynced(GetWorld()).Add([&] { ++told; });
    Create();
    EXPECT_EQ(DataUpdater::GetValue(GetWorld(), "pistol"), Lowest) << "not read before the version answered";
    EXPECT_EQ(DataUpdater::GetData(GetWorld(), "pistol"), nullptr);
    ASSERT_TRUE(StepUntil([this] { return DataUpdater::Synced(GetWorld()); }));
    EXPECT_EQ(_sheets.Requests(0), 1);
    EXPECT_EQ(_sheets.Requests(11) + _sheets.Requests(22) + _sheets.Requests(33), 0);
    EXPECT_EQ(DataUpdater::GetValue(GetWorld(), "pistol"), 5.0f) << "the cache is read";
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(_log.Contains("StringVersion 7"));
}

TEST_F(DataUpdaterTest, AnyOtherVersionDownloadsAndStoresTheTabs) {
    Online();
    // The stored 8 is higher than the served 7 and the tabs are still downloaded: the versions are
    // compared for difference, not for which is newer.
    Prefs::SetInt("purchasesVersion", 8);
    Create();
    ASSERT_TRUE(StepUntil([this] { return DataUpdater::Synced(GetWorld()); }));
    EXPECT_TRUE(_log.Contains("Purchases sync completed!"));
    EXPECT_EQ(Prefs::GetInt("purchasesVersion"), 7);
    EXPECT_EQ(Cached("stats"), _sheets.tabs[22]) << "cached exactly as downloaded";
    EXPECT_EQ(*DataUpdater::GetData(GetWorld(), "rifle"), (std::vector<float>{1.0f, 40.0f}));
    // The cell "3_2" means 3 + 2 * 10.
    EXPECT_EQ(DataUpdater::GetValue(GetWorld(), "rifle_damage"), 23.0f);
    EXPECT_EQ(DataUpdater::GetValue(GetWorld(), "pistol"), 0.0f) << "the purchases tab defined it first";
    EXPECT_TRUE(
        _log.Contains("Sheet 22 downloaded to <color=grey>" + DataUpdater::CacheFolder() + "stats.csv</color>"));
}

TEST_F(DataUpdaterTest, AFailedTabEndsTheRun) {
    Online();
    // Stats is the second tab, so purchases is already cached when the run breaks off and
    // parameters is still to come.
    _sheets.failing.insert(22);
    Create();
    ASSERT_TRUE(StepUntil([&] { return _log.Contains("Downloading error: HTTP 500"); }));
    // Further frames give a request for the third tab, if one were made, time to show up.
    Step(5);
    EXPECT_EQ(Cached("purchases"), _sheets.tabs[11]);
    EXPECT_EQ(Cached("stats"), "<none>");
    EXPECT_EQ(_sheets.Requests(33), 0) << "no later tab is fetched";
    // The version is still 0, which differs from 7, so the next start downloads again instead of
    // trusting the half-updated cache.
    EXPECT_EQ(Prefs::GetInt("purchasesVersion"), 0);
    EXPECT_FALSE(DataUpdater::Synced(GetWorld()));
}

TEST_F(DataUpdaterTest, AFailedCacheWriteKeepsThePreviousTab) {
    Online();
    WriteCache("purchases", "Id,Price\nold,1\n");
    AtomicFile::FailAtForTests(AtomicFile::Stage::Write);
    Create();
    const bool ended = StepUntil([&] { return _log.Contains("cannot cache tab purchases"); });
    // The injected fault is shared state. It is cleared before the assertion, because a failed
    // ASSERT leaves the test at once and later writes would fail too.
    AtomicFile::FailAtForTests(AtomicFile::Stage::None);
    ASSERT_TRUE(ended);
    EXPECT_EQ(Cached("purchases"), "Id,Price\nold,1\n");
    EXPECT_EQ(Prefs::GetInt("purchasesVersion"), 0);
    EXPECT_EQ(_sheets.Requests(22), 0);
}

TEST_F(DataUpdaterTest, AVersionThatIsNotANumberEndsTheRun) {
    Online();
    // An answer that is no number ends the run without a table, unlike a failed request, after
    // which the cached tabs are read.
    _sheets.Set(0, "seven");
    Create();
    ASSERT_TRUE(StepUntil([&] { return _log.Contains("not a whole number"); }));
    EXPECT_FALSE(DataUpdater::Synced(GetWorld()));
    EXPECT_EQ(_sheets.Requests(11), 0);
}

TEST_F(DataUpdaterTest, ANonNumberCellStopsTheRead) {
    WriteCache("purchases", "Id,Price\nfirst,1\nbad,one\n");
    Create();
    ASSERT_TRUE(StepUntil([&] { return _log.Contains(LogLevel::Error, "\"one\" is not a number"); }));
    EXPECT_FALSE(DataUpdater::Synced(GetWorld()));
    // The row before the bad one was readable, but a table that fails partway is not published.
    EXPECT_EQ(DataUpdater::GetValue(GetWorld(), "first"), Lowest);
}

TEST_F(DataUpdaterTest, TheAddressEncodesTheDocumentId) {
    // The slashes in the id become %2F, so its ".." stays inside one path segment, and the &
    // cannot start a new query parameter. The closing slash of the host is not doubled.
    EXPECT_EQ(DataUpdater::BuildAddress("https://sheets.example.com/", "ab/../c d&e", 42),
              "https://sheets.example.com/spreadsheets/d/ab%2F..%2Fc%20d%26e/export?format=csv&gid=42");
    Online();
    Create("id with/slash");
    ASSERT_TRUE(StepUntil([&] { return _sheets.Requests(0) > 0 && DataUpdater::Synced(GetWorld()); }));
    EXPECT_EQ(_sheets.tableIds.at(0), "id with/slash") << "one path segment, decoded by the server";
}

TEST_F(DataUpdaterTest, ATabNameThatIsAPathIsRefused) {
    Online();
    GameObject* go = GetWorld().CreateObject("DataUpdater");
    go->SetActive(false);
    auto* updater = go->AddComponent<DataUpdater>();
    updater->tableId = "doc";
    // With the cache folder in front and ".csv" behind, this name would lead out of the folder.
    updater->purchasesSheet = {"../../escape", 11};
    go->SetActive(true);
    // Refused on activation, before a frame has run. The steps that follow show that no request
    // comes later either.
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "not a plain file name"));
    Step(20);
    EXPECT_EQ(_sheets.Requests(0), 0);
    EXPECT_FALSE(Storage::FileExists(_data / "escape.csv"));
}

TEST_F(DataUpdaterTest, TheBuildSettingsNameTheDocumentAndItsTabs) {
    Json project;
    std::string error;
    ASSERT_TRUE(ReadContentJson("project.json", project, error)) << error;
    ASSERT_TRUE(project.contains("sheet")) << "project.json lacks the sheet build settings";
    const Json& sheet = project["sheet"];
    // The ids come from the project file, so the server is filled to match whatever is set there.
    // They must differ, or the request counts below would add up.
    const int64_t ids[] = {sheet["PurchasesSheet"]["Id"], sheet["StatsSheet"]["Id"], sheet["ParametersSheet"]["Id"]};
    _sheets.Set(ids[0], "Id,Price\npistol,2\n");
    _sheets.Set(ids[1], "pistol_damage,pistol_rate\n2_1,0.35\n");
    _sheets.Set(ids[2], "Key,Value\nbot_limit,8\n");
    Online();
    // No field is set here, so the table id and the tabs have to come from the build settings.
    GetWorld().CreateObject("DataUpdater")->AddComponent<DataUpdater>();
    ASSERT_TRUE(StepUntil([this] { return DataUpdater::Synced(GetWorld()); }));
    EXPECT_EQ(_sheets.tableIds.at(0), sheet["TableId"].get<std::string>());
    for (int64_t id : ids) EXPECT_EQ(_sheets.Requests(id), 1) << "tab " << id;
    EXPECT_EQ(DataUpdater::GetValue(GetWorld(), "bot_limit"), 8.0f);
    EXPECT_TRUE(
        Storage::FileExists(DataUpdater::CacheFolder() + sheet["StatsSheet"]["Name"].get<std::string>() + ".csv"));
}
