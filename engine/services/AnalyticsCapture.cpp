/*
 * Joins the analytics sinks for its own lifetime and answers queries by scanning its stored
 * events.
 */
#include "engine/services/AnalyticsCapture.h"

#include "engine/services/Analytics.h"

namespace Engine {

AnalyticsCapture::AnalyticsCapture() { Analytics::AddSink(this); }
AnalyticsCapture::~AnalyticsCapture() { Analytics::RemoveSink(this); }

int AnalyticsCapture::Count(std::string_view name) const {
    int n = 0;
    for (const AnalyticsEvent& e : _events) n += e.name == name;
    return n;
}

// The pointer is into the vector, so a later Write or Clear can invalidate it.
const AnalyticsEvent* AnalyticsCapture::Last(std::string_view name) const {
    for (auto it = _events.rbegin(); it != _events.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

}  // namespace Engine
