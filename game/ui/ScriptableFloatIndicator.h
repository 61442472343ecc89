#pragma once
// Shows a shared float as text: its value on the first frame, then every value assigned while
// enabled. Disabled, it stops listening and keeps its last text until the next assignment.
//   {"type": "ScriptableFloatIndicator", "_variable": {"asset": "values/speed.json"}, "_textField": {"ref": "Text"}}
#include <memory>
#include <string>

#include "engine/core/Core.h"

namespace Engine {
class Text;
}
class FloatVariable;

class ScriptableFloatIndicator : public Engine::Behaviour {
    SANDBOX_REFLECT(ScriptableFloatIndicator);

public:
    // The float's default text form: up to 7 significant digits.
    static std::string Format(float value);

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Write(float value);

    std::shared_ptr<FloatVariable> _variable;
    Engine::Ref<Engine::Text> _textField;
};
