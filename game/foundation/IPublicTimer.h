#pragma once
// A component publishes a countdown through this: Timer() is the time left, and
// OnTimerUpdated() is raised with the time left whenever the countdown advances.
#include <chrono>

#include "engine/core/Event.h"

using TimeSpan = std::chrono::duration<double>;

class IPublicTimer {
public:
    virtual ~IPublicTimer() = default;
    virtual TimeSpan Timer() const = 0;
    virtual Engine::Event<TimeSpan>& OnTimerUpdated() = 0;
};
