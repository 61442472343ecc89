#pragma once
// A float that gathers additions and hands the total over in one go: ValueApply tells the
// listeners the sum and starts again from 0.
#include "engine/core/Asset.h"
#include "engine/core/Event.h"
#include "engine/core/ReflectMacros.h"

class FloatAccumulatedVar : public Engine::Asset {
    SANDBOX_REFLECT(FloatAccumulatedVar);

public:
    float Value() const { return _value; }
    void AddToValue(float amount) { _value += amount; }
    void ValueApply() {
        OnValueApply.Invoke(_value);
        _value = 0.0f;
    }

    Engine::Event<float> OnValueApply;

private:
    float _value = 0.0f;
};
