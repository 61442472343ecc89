/*
 * Copies a shared int variable into a text field. The subscription held between OnEnable and
 * OnDisable passes new values to Write, while OnStart supplies the one already there. Without a
 * variable only OnStart warns, and nothing is subscribed.
 */
#include "game/ui/ScriptableIntIndicator.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingCheck.h"
#include "engine/ui/Text.h"
#include "game/foundation/IntVariable.h"

SANDBOX_DESCRIBE(ScriptableIntIndicator) {
    t.Field("_variable", &ScriptableIntIndicator::_variable).Field("_textField", &ScriptableIntIndicator::_textField);
}

std::string ScriptableIntIndicator::Format(int value) { return fmt::format("{}", value); }

void ScriptableIntIndicator::OnStart() {
    if (!_variable) {
        Engine::Log::Warning("{}: field _variable is unset; the text stays as it is", Engine::SettingWhere(*this));
        return;
    }
    // Needed because the value may have been assigned before this object began listening.
    Write(_variable->Value());
}

void ScriptableIntIndicator::OnEnable() {
    if (_variable) _variable->OnValueChanged.Add(this, &ScriptableIntIndicator::Write);
}

void ScriptableIntIndicator::OnDisable() {
    if (_variable) _variable->OnValueChanged.Remove(this, &ScriptableIntIndicator::Write);
}

// A text reference that is empty or no longer resolves makes this do nothing.
void ScriptableIntIndicator::Write(int value) {
    if (Engine::Text* text = _textField.Get()) text->SetText(Format(value));
}
