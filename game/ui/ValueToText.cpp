/*
 * Both methods replace the whole text: floats take the number format of ScriptableFloatIndicator,
 * ints are written as plain decimals, and without a text field nothing happens.
 */
#include "game/ui/ValueToText.h"

#include <string>

#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "game/ui/ScriptableFloatIndicator.h"

SANDBOX_DESCRIBE(ValueToText) {
    t.Field("_textField", &ValueToText::_textField)
        .Method("SetFloat", &ValueToText::SetFloat)
        .Method("SetInt", &ValueToText::SetInt);
}

void ValueToText::SetFloat(float value) {
    if (Engine::Text* text = _textField.Get()) text->SetText(ScriptableFloatIndicator::Format(value));
}

void ValueToText::SetInt(int value) {
    if (Engine::Text* text = _textField.Get()) text->SetText(std::to_string(value));
}
