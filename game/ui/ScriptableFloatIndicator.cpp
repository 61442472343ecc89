/*
 * Copies a shared float variable into a text field. OnStart writes the value it already has, and
 * the subscription held between OnEnable and OnDisable writes the later ones. An unset variable is
 * reported once, in OnStart; the other two skip it silently.
 */
#include "game/ui/ScriptableFloatIndicator.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingCheck.h"
#include "engine/ui/Text.h"
#include "game/foundation/FloatVariable.h"

SANDBOX_DESCRIBE(ScriptableFloatIndicator) {
    t.Field("_variable", &ScriptableFloatIndicator::_variable)
        .Field("_textField", &ScriptableFloatIndicator::_textField);
}

// Trailing zeros are dropped and large values turn to exponent form: 2.5 stays 2.5, while 12345678
// reads 1.234568e+07.
std::string ScriptableFloatIndicator::Format(float value) { return fmt::format("{:.7g}", value); }

void ScriptableFloatIndicator::OnStart() {
    if (!_variable) {
        Engine::Log::Warning("{}: field _variable is unset; the text stays as it is", Engine::SettingWhere(*this));
        return;
    }
    Write(_variable->Value());
}

void ScriptableFloatIndicator::OnEnable() {
    if (_variable) _variable->OnValueChanged.Add(this, &ScriptableFloatIndicator::Write);
}

void ScriptableFloatIndicator::OnDisable() {
    if (_variable) _variable->OnValueChanged.Remove(this, &ScriptableFloatIndicator::Write);
}

void ScriptableFloatIndicator::Write(float value) {
    if (Engine::Text* text = _textField.Get()) text->SetText(Format(value));
}
