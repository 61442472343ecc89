#pragma once
// A component publishes a value to the UI through this: a widget shows Value() at once, then
// follows OnValueChanged(), which the publisher raises whenever the value changes.
#include "engine/core/Event.h"

template <class T>
class IPublicValue {
public:
    virtual ~IPublicValue() = default;
    virtual T Value() const = 0;
    virtual Engine::Event<T>& OnValueChanged() = 0;
};
