// The sheet sync against a spreadsheet service that fails in the ways networks do: every
// fault is logged, no frame waits for it, and the table and the cached tabs keep what they had.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <mutex>

#include "engine/services/AtomicFile.h"
#include "rewards/RewardsTestSupport.h"
#include "services/LoopbackServer.h"

using namespace Engine;

namespace {

using Handler = std::function<void(httplib::Response&)>;

// Moves the body into the handler, which can then answer any number of requests after the caller's
// string is gone.
Handler Csv(std::string body) {
    return [body = std::move(body)](httplib::Response& res) { res.set_content(body, "text/csv"); };
}

// Each tab is a handler instead of a text, so a test can answer with a redirect, a header or a
// broken body. The handlers run on the server's threads while the test steps frames on its own.
class DataUpdaterFaultTest : public Testing::RewardsTest {
protected:
    DataUpdaterFaultTest() {
        _server.server.Get(R"(/spreadsheets/d/(.+)/export)",
                           [this](const httplib::Request& req, httplib::Response& res) {
                               // Held while the tab's handler runs, so a handler must not call Set
                               // or Requests: the mutex is not recursive and would deadlock.
                               std::lock_guard lock(_mutex);
                               const int64_t gid = std::stoll(req.get_param_value("gid"));
                               ++_requests[gid];
                               const auto it = _tabs.find(gid);
                               // A tab nobody has set answers with a server error, yet its request
                               // is still counted.
                               if (it == _tabs.end()) res.status = 500;
                               else it->second(res);
                           });
        _server.Start();
    }
    void SetUp() override {
        RewardsTest::SetUp();
        _log.Clear();
        {
            // The server has been listening since the constructor, so even the set-up changes the
            // shared maps under the lock.
            std::lock_guard lock(_mutex);
            _tabs.clear();
            _requests.clear();
        }
        // The version served equals the stored 7, so by default no tab is downloaded. A test
        // serves 8 to force a download.
        Set(0, Csv("7\n"));
        Set(11, Csv("Id,Price\npistol,1\n"));
        Set(22, Csv("rifle_damage\n3_2\n"));
        Set(33, Csv("Key,Value\nbot_limit,12\n"));
        // What an earlier run left: version 7 and its purchases tab.
        Prefs::SetInt("purchasesVersion", 7);
        ASSERT_TRUE(Storage::CreateDirectories(DataUpdater::CacheFolder()));
        ASSERT_TRUE(AtomicFile::Write(DataUpdater::CacheFolder() + "purchases.csv", OldTab));
    }

    void Set(int64_t gid, Handler handler) {
        std::lock_guard lock(_mutex);
        _tabs[gid] = std::move(handler);
    }
    int Requests(int64_t gid) {
        std::lock_guard lock(_mutex);
        // Indexing adds a zero for a tab that was never asked for, so the method cannot be const.
        return _requests[gid];
    }
    void Online(std::string host = {}) {
        ServiceSettings settings;
        // An empty host stands for the fixture's own server.
        settings.sheetHost = host.empty() ? _server.Base() : std::move(host);
        Services::SetSettings(settings);
    }
    DataUpdater* Create() {
        GameObject* go = GetWorld().CreateObject("DataUpdater");
        // The fields are filled in while the object is inactive, so the component does not start
        // with an empty table id. Activating it starts the sync.
        go->SetActive(false);
        auto* updater = go->AddComponent<DataUpdater>();
        updater->tableId = "doc";
        updater->purchasesSheet = {"purchases", 11};
        updater->statsSheet = {"stats", 22};
        updater->parametersSheet = {"parameters", 33};
        go->SetActive(true);
        return updater;
    }
    // Steps frames until `done`; how many it took. The answer only arrives on a later frame,
    // so a frame that waited for the network shows up as zero.
    template <class F>
    int FramesUntil(F done) {
        int frames = 0;
        // The limit turns an answer that never comes into a failed expectation instead of a hang.
        // A condition that already holds gives zero frames.
        while (!done() && frames < MaxFrames) {
            Step();
            ++frames;
            // Gives the network threads a chance to run, since these frames do not sleep.
            std::this_thread::yield();
        }
        return frames;
    }
    std::string Cached(const std::string& name) {
        return Storage::ReadAllText(DataUpdater::CacheFolder() + name + ".csv").value_or("<none>");
    }

    static constexpr int MaxFrames = 5'000'000;
    static constexpr const char* OldTab = "Id,Price\npistol,5\n";
    std::mutex _mutex;
    std::map<int64_t, Handler> _tabs;
    std::map<int64_t, int> _requests;
    TestSupport::LoopbackServer _server;  // last: stops before what its handler uses
};

}  // namespace

// The version tab fails; the cached tabs are read as when offline.
TEST_F(DataUpdaterFaultTest, AFailedVersionRequestReadsTheCachedTabs) {
    // Eight MiB of zeros pack into a small body, so the size limit has to count the unpacked bytes
    // to catch it.
    const std::string bomb = TestSupport::GzipOfZeros(8u << 20);
    struct Case {
        const char* name;
        Handler version;  // empty: the host refuses connections
        const char* error;
    };
    const Case cases[] = {
        {"refused", {}, "Downloading error: "},
        {"redirect to file", [](httplib::Response& res) { res.set_redirect("file:///etc/passwd"); },
         "Downloading error: no host in file:///etc/passwd"},
        {"redirect loop", [](httplib::Response& res) { res.set_redirect("/spreadsheets/d/doc/export?gid=0"); },
         "Downloading error: too many redirects"},
        {"oversized", Csv(std::string(64 * 1024 + 1, '7')), "Downloading error: response body larger than"},
        {"gzip bomb",
         [&bomb](httplib::Response& res) {
             res.set_header("Content-Encoding", "gzip");
             res.set_content(bomb, "application/octet-stream");
         },
         "Downloading error: response body larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with a fresh world, log and stored version. The handler must be set
        // after SetUp, which puts the working version tab back.
        TearDown();
        SetUp();
        if (c.version) Set(0, c.version);
        Online(c.version ? "" : TestSupport::RefusingLoopbackHost());
        Create();
        EXPECT_FALSE(_log.Contains("Downloading error")) << "the answer cannot be in before a frame ran";
        // At least one frame must pass between the start and the error, which proves that starting
        // did not block on the network.
        EXPECT_GE(FramesUntil([&] { return _log.Contains(c.error); }), 1);
        ASSERT_TRUE(_log.Contains(LogLevel::Warning, c.error)) << "logged as a warning";
        // The result is not checked here: if the sync never ends, the price read next is not 5 and
        // the test fails there.
        FramesUntil([&] { return DataUpdater::Synced(GetWorld()); });
        EXPECT_EQ(DataUpdater::GetValue(GetWorld(), "pistol"), 5.0f);
        EXPECT_EQ(Requests(11), 0);
        EXPECT_EQ(Prefs::GetInt("purchasesVersion"), 7);
    }
}

TEST_F(DataUpdaterFaultTest, BadUtf8InAKeyPassesThrough) {
    Online();
    Set(0, Csv("8\n"));
    // The bytes ff and fe cannot occur in UTF-8. The hex escape ends at the k, which is no hex
    // digit. Version 8 differs from the stored 7, so this tab is downloaded.
    Set(11, Csv("Id,Price\n\xff\xfeknife,3\npistol,1\n"));
    Create();
    FramesUntil([&] { return DataUpdater::Synced(GetWorld()); });
    ASSERT_TRUE(DataUpdater::Synced(GetWorld()));
    EXPECT_EQ(DataUpdater::GetValue(GetWorld(), "\xff\xfeknife"), 3.0f);
    EXPECT_EQ(Prefs::GetInt("purchasesVersion"), 8);
}

// A tab that downloads but cannot be read never replaces the cached one, nor the version,
// nor a table already read.
TEST_F(DataUpdaterFaultTest, ATabWithBadUtf8InANumberIsRefused) {
    Online();
    DataUpdater* updater = Create();
    FramesUntil([&] { return DataUpdater::Synced(GetWorld()); });
    ASSERT_EQ(DataUpdater::GetValue(GetWorld(), "pistol"), 5.0f);

    // The first run found equal versions and read the cache. Raising the version makes the second
    // run on the same updater download.
    Set(0, Csv("8\n"));
    // The byte c3 opens a two-byte character, but 28 cannot continue it, so the price is neither
    // valid text nor a number.
    Set(11, Csv("Id,Price\npistol,\xc3\x28\n"));
    updater->Sync();
    FramesUntil([&] { return _log.Contains("tab purchases refused"); });
    ASSERT_TRUE(_log.Contains(LogLevel::Error, "tab purchases refused")) << "the refusal is logged";
    EXPECT_EQ(Cached("purchases"), OldTab);
    // The stored version stays at 7, so a later run still sees a difference and tries the download
    // again.
    EXPECT_EQ(Prefs::GetInt("purchasesVersion"), 7);
    EXPECT_EQ(Requests(22), 0) << "the run ends at the refused tab";
    EXPECT_EQ(DataUpdater::GetValue(GetWorld(), "pistol"), 5.0f);
}
