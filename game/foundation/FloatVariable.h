#pragma once
// A shared named float: one asset for the whole process, referenced by any number of
// components. Every assignment notifies the listeners, also when the value did not change.
#include "engine/core/Asset.h"
#include "engine/core/Event.h"
#include "engine/core/ReflectMacros.h"

class FloatVariable : public Engine::Asset {
    SANDBOX_REFLECT(FloatVariable);

public:
    float Value() const { return _value; }
    void SetValue(float value) {
        _value = value;
        OnValueChanged.Invoke(value);
    }

    Engine::Event<float> OnValueChanged;

private:
    float _value = 0.0f;
};
