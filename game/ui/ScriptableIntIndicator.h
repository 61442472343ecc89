#pragma once
// Shows a shared int as text: its value on the first frame, then every value assigned while
// enabled. Disabled, it stops listening and keeps its last text until the next assignment.
//   {"type": "ScriptableIntIndicator", "_variable": {"asset": "values/score.json"}, "_textField": {"ref": "Text"}}
#include <memory>
#include <string>

#include "engine/core/Core.h"

namespace Engine {
class Text;
}
class IntVariable;

class ScriptableIntIndicator : public Engine::Behaviour {
    SANDBOX_REFLECT(ScriptableIntIndicator);

public:
    // Decimal digits, a leading minus for negatives.
    static std::string Format(int value);

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Write(int value);

    std::shared_ptr<IntVariable> _variable;
    Engine::Ref<Engine::Text> _textField;
};
