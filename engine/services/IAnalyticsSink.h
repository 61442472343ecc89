#pragma once
#include "engine/services/AnalyticsEvent.h"

namespace Engine {

// Where recorded analytics events go (the JSON Lines file, test captures).
class IAnalyticsSink {
public:
    virtual ~IAnalyticsSink() = default;
    virtual void Write(const AnalyticsEvent& event) = 0;
};

}  // namespace Engine
