#pragma once
// Shared set-up for the rewards tests: a headless world whose device services point at a
// temporary data folder, with every process-wide piece of the rewards reset around each test.
#include <chrono>
#include <thread>

#include "engine/core/Core.h"
#include "engine/services/AdService.h"
#include "engine/services/Analytics.h"
#include "engine/services/Localization.h"
#include "engine/services/Prefs.h"
#include "engine/services/Services.h"
#include "engine/services/Storage.h"
#include "game/rewards/AdsInit.h"
#include "game/rewards/AnalyticsSender.h"
#include "game/rewards/DataUpdater.h"
#include "services/TempDir.h"
#include "support/TestWorld.h"

namespace Testing {

class RewardsTest : public TestWorld {
protected:
    void SetUp() override {
        Engine::Storage::SetDataPath(_data.Path());
        Engine::Prefs::Open(_data / "prefs.db");
        Engine::Analytics::ResetForTests();
        Engine::Analytics::SetOutputPath("");
        Engine::Services::SetSettings({});
        ResetRewards();
        TestWorld::SetUp();
    }
    void TearDown() override {
        TestWorld::TearDown();
        ResetRewards();
        Engine::Prefs::Close();
        Engine::Analytics::ResetForTests();
        Engine::Storage::SetDataPath("");
        Engine::Services::SetSettings({});
    }
    static void ResetRewards() { Engine::AdService::ResetForTests(); }

    // Steps frames (with short real pauses, for work on other threads) until `done` holds.
    template <class F>
    bool StepUntil(F done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // An AnalyticsSender that has finished its start-up.
    AnalyticsSender* StartAnalytics() {
        auto* sender = GetWorld().CreateObject("Analytics")->AddComponent<AnalyticsSender>();
        RunFor(5.05f);
        EXPECT_TRUE(StepUntil([this] { return AnalyticsSender::IsInitialized(GetWorld()); }));
        return sender;
    }

    TestSupport::TempDir _data;
};

}  // namespace Testing
