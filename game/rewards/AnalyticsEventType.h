/*
 * Lists the kinds of analytics events and maps each value to the text of its event name, usable in
 * constant expressions.
 */
#pragma once
#include <string_view>

// The event sent is the value's name exactly as written.
enum class AnalyticsEventType {
    Build = 0,
    WeaponSelected = 1,
    WeaponSelectFail = 2,
    UI = 3,
    Reward = 4,
    Death = 5,
    Trigger = 6
};

constexpr std::string_view AnalyticsEventTypeName(AnalyticsEventType type) {
    switch (type) {
        case AnalyticsEventType::Build: return "Build";
        case AnalyticsEventType::WeaponSelected: return "WeaponSelected";
        case AnalyticsEventType::WeaponSelectFail: return "WeaponSelectFail";
        case AnalyticsEventType::UI: return "UI";
        case AnalyticsEventType::Reward: return "Reward";
        case AnalyticsEventType::Death: return "Death";
        case AnalyticsEventType::Trigger: return "Trigger";
    }
    // Reached only by a value outside the list, such as a cast 7, which then counts as UI.
    return "UI";
}
