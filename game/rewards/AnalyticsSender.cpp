#include "game/rewards/AnalyticsSender.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/services/Analytics.h"
#include "engine/services/CrashReporter.h"
#include "game/foundation/TimersHelper.h"

SANDBOX_REGISTER(AnalyticsSender) {}

namespace {

// One sender per World; the flag is written once, false to true, on the main thread.
struct SenderState {
    Engine::Ref<AnalyticsSender> instance;
    bool initialized = false;
};

SenderState& State(Engine::World& world) { return world.Local<SenderState>(); }

}  // namespace

AnalyticsSender* AnalyticsSender::Instance(Engine::World& world) { return State(world).instance.Get(); }
bool AnalyticsSender::IsInitialized(Engine::World& world) { return State(world).initialized; }

void AnalyticsSender::OnCreate() {
    Engine::DontDestroyOnLoad(GetGameObject());
    State(GetWorld()).instance = this;
}

void AnalyticsSender::OnStart() { StartRoutine(StartUp()); }

Engine::Routine AnalyticsSender::StartUp() {
    co_await TimersHelper::Wait5;
    InitAnalytics();
}

void AnalyticsSender::InitAnalytics() {
    if (IsInitialized(GetWorld())) return;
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
    Engine::Log::Debug("Analytics initialized successfully: {}", statusName);
    app = Engine::Analytics::DefaultApp();
    Engine::CrashReporter::SetReportUncaughtExceptionsAsFatal(true);
    State(GetWorld()).initialized = true;
}

void AnalyticsSender::SendEvent(Engine::World& world, std::string_view message) {
    if (!IsInitialized(world)) return;
    std::string name(message);
    std::replace(name.begin(), name.end(), ' ', '_');
    Engine::Analytics::LogEvent(name);
}

void AnalyticsSender::SendEvent(Engine::World& world, AnalyticsEventType type, std::string_view key,
                                std::string_view value) {
    if (!IsInitialized(world)) return;
    if (AnalyticsSender* sender = Instance(world)) sender->SendEventInstance(type, key, value);
}

void AnalyticsSender::SendEventInstance(AnalyticsEventType type, std::string_view key, std::string_view value) {
    if (!IsInitialized(GetWorld())) return;
    const Engine::AnalyticsParam params[] = {{std::string(key), std::string(value)}};
    Engine::Analytics::LogEvent(AnalyticsEventTypeName(type), params);
}

void AnalyticsSender::SendEvent(Engine::World& world, AnalyticsEventType type, const AnalyticsMessage& message) {
    if (!IsInitialized(world)) return;
    std::vector<Engine::AnalyticsParam> params;
    params.reserve(message.size());
    for (const auto& [key, value] : message) params.push_back({key, value});
    Engine::Analytics::LogEvent(AnalyticsEventTypeName(type), params);
}

void AnalyticsSender::HandleAdRevenueEvent(Engine::World& world, const AdRevenueEvent& e) {
    Engine::Log::Debug("Anal report");
    if (!IsInitialized(world)) return;
    using A = Engine::Analytics;
    const Engine::AnalyticsParam params[] = {
        {std::string(A::ParameterAdPlatform), e.platform}, {std::string(A::ParameterAdFormat), e.format},
        {std::string(A::ParameterAdSource), e.network},    {std::string(A::ParameterCurrency), e.currency},
        {std::string(A::ParameterValue), e.value},
    };
    A::LogEvent(A::EventAdImpression, params);
}
