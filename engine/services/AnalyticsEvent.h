#pragma once
// One analytics event as it is recorded: a name and typed parameters in the order given.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Engine {

using AnalyticsValue = std::variant<std::string, double, int64_t>;

struct AnalyticsParam {
    std::string name;
    AnalyticsValue value;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParam> params;
    int64_t timeMs = 0;  // wall clock, milliseconds since 1970
    int session = 0;     // increases after a pause longer than the session timeout

    const AnalyticsParam* Find(std::string_view param) const {
        for (const AnalyticsParam& p : params)
            if (p.name == param) return &p;
        return nullptr;
    }
};

}  // namespace Engine
