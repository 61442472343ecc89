#include "game/rewards/AnalyticsSender.h"

#include <algorithm>
#include <atomic>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/services/Analytics.h"
#include "engine/services/CrashReporter.h"
#include "game/foundation/TimersHelper.h"

SANDBOX_DESCRIBE(AnalyticsSender) {}

namespace {

Engine::Ref<AnalyticsSender> g_gInstance;
// Written once, false to true; read by every sender.
std::atomic<bool> g_gInitialized{false};

}  // namespace

AnalyticsSender* AnalyticsSender::Instance() { return g_gInstance.Get(); }
bool AnalyticsSender::IsInitialized() { return g_gInitialized.load(std::memory_order_acquire); }

void AnalyticsSender::ResetForTests() {
    g_gInstance.Reset();
    g_gInitialized.store(false);
    Engine::Analytics::SetAnalyticsCollectionEnabled(false);
}

void AnalyticsSender::OnCreate() {
    Engine::DontDestroyOnLoad(GetGameObject());
    g_gInstance = this;
}

void AnalyticsSender::OnStart() { StartRoutine(StartUp()); }

Engine::Routine AnalyticsSender::StartUp() {
    co_await TimersHelper::Wait5;
    InitAnalytics();
}

void AnalyticsSender::InitAnalytics() {
    if (IsInitialized()) return;
    StartRoutine(AwaitCheck(Engine::Analytics::CheckAndFixDependenciesAsync()));
}

// The check answers on its own thread; what follows runs here, on the main thread, once the
// answer is in, so the log and the service's options are only touched from one thread.
Engine::Routine AnalyticsSender::AwaitCheck(std::shared_ptr<Engine::AnalyticsDependencyCheck> check) {
    // The predicate holds a plain pointer: `check` keeps the object alive for the whole routine,
    // and a capture with a destructor inside a co_await temporary is what g++ 12 mishandles.
    const Engine::AnalyticsDependencyCheck* pending = check.get();
    co_await Engine::WaitUntil([pending] { return pending->IsDone(); });
    const Engine::AnalyticsDependencyStatus status = check->Result();
    const std::string_view statusName = Engine::AnalyticsDependencyStatusName(status);
    if (status != Engine::AnalyticsDependencyStatus::Available) {
        Engine::Log::Error("Analytics initialization failed: {}", statusName);
        co_return;
    }
    Engine::Analytics::SetAnalyticsCollectionEnabled(true);
    Engine::Analytics::SetSessionTimeoutDuration(std::chrono::minutes(5));
    Engine::Log::Info("Analytics initialized successfully: {}", statusName);
    app = Engine::Analytics::DefaultApp();
    Engine::CrashReporter::SetReportUncaughtExceptionsAsFatal(true);
    g_gInitialized.store(true, std::memory_order_release);
}

void AnalyticsSender::SendEvent(std::string_view message) {
    if (!IsInitialized()) return;
    std::string name(message);
    std::replace(name.begin(), name.end(), ' ', '_');
    Engine::Analytics::LogEvent(name);
}

void AnalyticsSender::SendEvent(AnalyticsEventType type, std::string_view key, std::string_view value) {
    if (!IsInitialized()) return;
    if (AnalyticsSender* sender = Instance()) sender->SendEventInstance(type, key, value);
}

void AnalyticsSender::SendEventInstance(AnalyticsEventType type, std::string_view key, std::string_view value) {
    if (!IsInitialized()) return;
    const Engine::AnalyticsParam params[] = {{std::string(key), std::string(value)}};
    Engine::Analytics::LogEvent(AnalyticsEventTypeName(type), params);
}

void AnalyticsSender::SendEvent(AnalyticsEventType type, const AnalyticsMessage& message) {
    if (!IsInitialized()) return;
    std::vector<Engine::AnalyticsParam> params;
    params.reserve(message.size());
    for (const auto& [key, value] : message) params.push_back({key, value});
    Engine::Analytics::LogEvent(AnalyticsEventTypeName(type), params);
}

void AnalyticsSender::HandleAdRevenueEvent(const AdRevenueEvent& e) {
    Engine::Log::Info("Anal report");
    if (!IsInitialized()) return;
    using A = Engine::Analytics;
    const Engine::AnalyticsParam params[] = {
        {std::string(A::ParameterAdPlatform), e.platform}, {std::string(A::ParameterAdFormat), e.format},
        {std::string(A::ParameterAdSource), e.network},    {std::string(A::ParameterCurrency), e.currency},
        {std::string(A::ParameterValue), e.value},
    };
    A::LogEvent(A::EventAdImpression, params);
}
