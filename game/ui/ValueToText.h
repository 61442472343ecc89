#pragma once
// Writes a number handed over by a scene event (a slider's, say) into a text.
//   {"type": "ValueToText", "_textField": {"ref": "Value"}}
#include "engine/core/Core.h"

namespace Engine {
class Text;
}

class ValueToText : public Engine::Behaviour {
    SANDBOX_REFLECT(ValueToText);

public:
    void SetFloat(float value);
    void SetInt(int value);

private:
    Engine::Ref<Engine::Text> _textField;
};
