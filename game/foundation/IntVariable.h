#pragma once
// A shared named int; every assignment notifies the listeners (see FloatVariable).
#include "engine/core/Asset.h"
#include "engine/core/Event.h"
#include "engine/core/ReflectMacros.h"

class IntVariable : public Engine::Asset {
    SANDBOX_REFLECT(IntVariable);

public:
    int Value() const { return _value; }
    void SetValue(int value) {
        _value = value;
        OnValueChanged.Invoke(value);
    }

    Engine::Event<int> OnValueChanged;

private:
    int _value = 0;
};
