#pragma once
// The embedded analytics service. Events are recorded only while collection is enabled, to
// the JSON Lines file in the data folder (or the path given by --analytics-out) and to every
// test capture. Main thread only, except the start-up check, which runs on its own thread.
#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/services/AnalyticsDependencyCheck.h"
#include "engine/services/AnalyticsEvent.h"

namespace Engine {

class IAnalyticsSink;

// The service's default application object (kept by the game once analytics is ready).
struct AnalyticsApp {
    std::string name = "[DEFAULT]";
};

class Analytics {
public:
    // The standard ad-impression event and its parameters.
    static constexpr std::string_view EventAdImpression = "ad_impression";
    static constexpr std::string_view ParameterAdPlatform = "ad_platform";
    static constexpr std::string_view ParameterAdFormat = "ad_format";
    static constexpr std::string_view ParameterAdSource = "ad_source";
    static constexpr std::string_view ParameterCurrency = "currency";
    static constexpr std::string_view ParameterValue = "value";

    // Checks that events can be recorded (the output folder and file can be created and
    // written) on a worker thread; the returned check turns done when it has an answer.
    static std::shared_ptr<AnalyticsDependencyCheck> CheckAndFixDependenciesAsync();

    static void SetAnalyticsCollectionEnabled(bool enabled);
    static bool IsCollectionEnabled();
    static void SetSessionTimeoutDuration(std::chrono::seconds timeout);
    static AnalyticsApp* DefaultApp();

    static void LogEvent(std::string_view name, std::span<const AnalyticsParam> params = {});

    // The JSON Lines file; empty means Storage::DataPath() + "/analytics.jsonl".
    static void SetOutputPath(std::string path);
    static std::string OutputPath();

    static void AddSink(IAnalyticsSink* sink);
    static void RemoveSink(IAnalyticsSink* sink);

    // Collection off, file closed, session count reset.
    static void ResetForTests();
};

}  // namespace Engine
