/*
 * Mirrors a component's published int in a text field. Enabling looks the source up, writes its
 * current value and then subscribes Write for the later ones. Disabling removes that subscription,
 * so a source given through SetSource meanwhile is picked up at the next enabling.
 */
#include "game/ui/PublicValueDrawer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingCheck.h"
#include "engine/ui/Text.h"
#include "game/foundation/IPublicValue.h"

SANDBOX_DESCRIBE(PublicValueDrawer) {
    t.Field("_publicValue", &PublicValueDrawer::_publicValue).Field("_textField", &PublicValueDrawer::_textField);
}

// Null both when the reference is empty and when the component does not publish an int; OnEnable
// tells the two apart in its warning.
IPublicValue<int>* PublicValueDrawer::Source() const { return dynamic_cast<IPublicValue<int>*>(_publicValue.Get()); }

void PublicValueDrawer::OnEnable() {
    IPublicValue<int>* source = Source();
    if (!source) {
        Engine::Log::Warning("{}: field _publicValue is {}; nothing is shown", Engine::SettingWhere(*this),
                             _publicValue ? "no published int" : "unset");
        return;
    }
    Write(source->Value());
    source->OnValueChanged().Add(this, &PublicValueDrawer::Write);
    _subscribed = _publicValue;
}

void PublicValueDrawer::OnDisable() {
    // The one it listened to, even if the field changed since.
    if (auto* source = dynamic_cast<IPublicValue<int>*>(_subscribed.Get()))
        source->OnValueChanged().Remove(this, &PublicValueDrawer::Write);
    _subscribed.Reset();
}

void PublicValueDrawer::Write(int value) {
    if (Engine::Text* text = _textField.Get()) text->SetText(std::to_string(value));
}
