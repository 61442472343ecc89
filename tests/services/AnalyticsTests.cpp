/*
 * Drives the static Analytics calls against a JSON-lines file in a temporary folder, then checks
 * the file's text and, in two tests, what an in-process capture saw. The logger's state outlives a
 * test, so the fixture resets it and sets the path before each test and undoes both afterwards.
 * Collection is off after a reset, and a test that expects output must enable it before logging.
 * Reading the file back relies on each event being on disk once its log call returns.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/AnalyticsCapture.h"
#include "engine/services/JsonLinesSink.h"
#include "engine/services/Storage.h"
#include "services/TempDir.h"

using namespace Engine;

namespace {

// Polls at most 2000 times with a sleep of at least 1 ms, so a stuck check is reported after two
// seconds or a little more. The check inside is an EXPECT because ASSERT needs a function that
// returns void.
AnalyticsDependencyStatus AwaitCheck(const std::shared_ptr<AnalyticsDependencyCheck>& check) {
    for (int i = 0; i < 2000 && !check->IsDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(check->IsDone());
    return check->Result();
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Analytics::ResetForTests();
        Analytics::SetOutputPath(_dir / "out/analytics.jsonl");
    }
    void TearDown() override {
        // The limit is static, so it is lifted here for the tests that follow, however this one
        // ended.
        JsonLinesSink::LimitSpaceForTests(std::nullopt);
        Analytics::ResetForTests();
        Analytics::SetOutputPath("");
    }
    // Every line of the file, each of which must be a whole JSON object.
    std::vector<std::string> EventNames() {
        std::ifstream in(_dir / "out/analytics.jsonl");
        std::vector<std::string> names;
        for (std::string line; std::getline(in, line);) {
            // With exceptions switched off, a half-written line parses to a discarded value. It
            // then enters the list as "<torn>" and shows up in the caller's comparison instead of
            // ending the test with a throw.
            const auto json = nlohmann::json::parse(line, nullptr, false);
            EXPECT_FALSE(json.is_discarded()) << "torn line: " << line;
            names.push_back(json.is_discarded() ? "<torn>" : json["event"].get<std::string>());
        }
        return names;
    }

    TestSupport::TempDir _dir;
};

}  // namespace

TEST_F(AnalyticsTest, NothingIsRecordedUntilCollectionIsEnabled) {
    AnalyticsCapture capture;
    Analytics::LogEvent("Death");
    EXPECT_TRUE(capture.Events().empty());
    // The file must not even be created, which is stricter than finding it empty.
    EXPECT_FALSE(Storage::FileExists(_dir / "out/analytics.jsonl"));
}

TEST_F(AnalyticsTest, EventsGoToTheJsonLinesFileWithTypedParameters) {
    AnalyticsCapture capture;
    Analytics::SetAnalyticsCollectionEnabled(true);
    const AnalyticsParam reward[] = {{"reward", std::string("Pistol")}, {"item", std::string("LootBox")}};
    Analytics::LogEvent("Reward", reward);
    const AnalyticsParam impression[] = {{"ad_platform", std::string("local")}, {"value", 0.0036}};
    Analytics::LogEvent(Analytics::EventAdImpression, impression);
    ASSERT_EQ(capture.Events().size(), 2u);

    std::ifstream in(_dir / "out/analytics.jsonl");
    std::string line;
    std::vector<nlohmann::json> lines;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    // Stops on a wrong count, because the lines are indexed below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "Reward");
    EXPECT_EQ(lines[0]["params"], (nlohmann::json{{"reward", "Pistol"}, {"item", "LootBox"}}));
    EXPECT_EQ(lines[1]["event"], "ad_impression");
    // Reading it as a double throws if the value was stored as a string, so this also checks that
    // numbers stay numbers.
    EXPECT_DOUBLE_EQ(lines[1]["params"]["value"].get<double>(), 0.0036);
    EXPECT_EQ(lines[0]["session"], 1);
}

TEST_F(AnalyticsTest, TheStartUpCheckAnswersFromItsOwnThread) {
    EXPECT_EQ(AwaitCheck(Analytics::CheckAndFixDependenciesAsync()), AnalyticsDependencyStatus::Available);
    // A folder that cannot exist (its parent is a file) cannot take the events.
    std::ofstream(_dir / "blocker") << "x";
    Analytics::SetOutputPath(_dir / "blocker/analytics.jsonl");
    EXPECT_EQ(AwaitCheck(Analytics::CheckAndFixDependenciesAsync()), AnalyticsDependencyStatus::UnavailablePermission);
}

TEST_F(AnalyticsTest, AFullDiskLosesWholeEventsAndSaysWhenWritingResumes) {
    Analytics::SetAnalyticsCollectionEnabled(true);
    Analytics::LogEvent("before");
    LogCapture log;
    // Any whole record is longer than 20 bytes, so the next write can only get partway.
    JsonLinesSink::LimitSpaceForTests(20);  // room for the start of one more line
    Analytics::LogEvent("lost_one");
    Analytics::LogEvent("lost_two");
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one error for the whole failure";
    JsonLinesSink::LimitSpaceForTests(std::nullopt);
    Analytics::LogEvent("after");
    // The count is reported by the first write that succeeds: lost_one and lost_two make 2, and
    // "after" itself is kept.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "again; 2 events were lost"));
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"before", "after"}));
}

TEST_F(AnalyticsTest, ATornLineLeftByACrashIsDroppedBeforeWriting) {
    ASSERT_TRUE(Storage::CreateDirectories(_dir / "out"));
    // The second record breaks off inside a key and has no newline. Were it left in place, "next"
    // would be glued to it and the names would read kept, <torn>. The unnamed stream closes at the
    // end of the statement, so the text is on disk before logging starts.
    std::ofstream(_dir / "out/analytics.jsonl")
        << "{\"time\":1,\"session\":1,\"event\":\"kept\",\"params\":{}}\n{\"time\":2,\"sess";
    Analytics::SetAnalyticsCollectionEnabled(true);
    Analytics::LogEvent("next");
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"kept", "next"}));
}
