#pragma once
// The game's one front to analytics. Nothing is sent until the service reported itself
// ready; until then every report is dropped. The start-up check begins at the end of the
// 5-second wait after the first frame, so the first seconds of a level cost it nothing.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ReflectMacros.h"
#include "engine/core/Routine.h"
#include "game/rewards/AdRevenueEvent.h"
#include "game/rewards/AnalyticsEventType.h"

namespace Engine {
struct AnalyticsApp;
struct AnalyticsDependencyCheck;
}  // namespace Engine

// Parameters in the order they are sent.
using AnalyticsMessage = std::vector<std::pair<std::string, std::string>>;

class AnalyticsSender : public Engine::Behaviour {
    SANDBOX_REFLECT(AnalyticsSender);

public:
    // The sender of `world`, and whether it has brought analytics up.
    static AnalyticsSender* Instance(Engine::World& world);
    static bool IsInitialized(Engine::World& world);

    // An event named `message` with spaces turned into underscores, without parameters.
    static void SendEvent(Engine::World& world, std::string_view message);
    // An event named after `type` with one text parameter; goes through Instance.
    static void SendEvent(Engine::World& world, AnalyticsEventType type, std::string_view key, std::string_view value);
    static void SendEvent(Engine::World& world, AnalyticsEventType type, const AnalyticsMessage& message);
    static void HandleAdRevenueEvent(Engine::World& world, const AdRevenueEvent& e);

    void SendEventInstance(AnalyticsEventType type, std::string_view key, std::string_view value);

    void OnCreate() override;
    void OnStart() override;

    Engine::AnalyticsApp* app = nullptr;

private:
    Engine::Routine StartUp();
    Engine::Routine AwaitCheck(std::shared_ptr<Engine::AnalyticsDependencyCheck> check);
    void InitAnalytics();
};
