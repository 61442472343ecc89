#pragma once
// Collects every analytics event recorded while it lives (tests read it). Captures nest.
#include <string_view>
#include <vector>

#include "engine/services/IAnalyticsSink.h"

namespace Engine {

class AnalyticsCapture : public IAnalyticsSink {
public:
    AnalyticsCapture();
    ~AnalyticsCapture() override;
    AnalyticsCapture(const AnalyticsCapture&) = delete;
    AnalyticsCapture& operator=(const AnalyticsCapture&) = delete;

    void Write(const AnalyticsEvent& event) override { _events.push_back(event); }
    const std::vector<AnalyticsEvent>& Events() const { return _events; }
    int Count(std::string_view name) const;
    const AnalyticsEvent* Last(std::string_view name) const;
    void Clear() { _events.clear(); }

private:
    std::vector<AnalyticsEvent> _events;
};

}  // namespace Engine
