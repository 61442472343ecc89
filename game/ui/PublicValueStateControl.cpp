/*
 * Ties the active state of its own object to a published bool. The subscription lasts from
 * OnCreate to OnDestroy rather than from enabling to disabling, because Apply(false) deactivates
 * the very object this sits on and must still hear the next true.
 */
#include "game/ui/PublicValueStateControl.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingCheck.h"
#include "game/foundation/IPublicValue.h"

SANDBOX_DESCRIBE(PublicValueStateControl) { t.Field("_publicValue", &PublicValueStateControl::_publicValue); }

void PublicValueStateControl::OnCreate() {
    auto* source = dynamic_cast<IPublicValue<bool>*>(_publicValue.Get());
    if (!source) {
        Engine::Log::Warning("{}: field _publicValue is {}; the object stays as it is", Engine::SettingWhere(*this),
                             _publicValue ? "no published flag" : "unset");
        return;
    }
    source->OnValueChanged().Add(this, &PublicValueStateControl::Apply);
    _subscribed = _publicValue;
    // Applied last, so the subscription already stands if this hides the object.
    Apply(source->Value());
}

void PublicValueStateControl::OnDestroy() {
    if (auto* source = dynamic_cast<IPublicValue<bool>*>(_subscribed.Get()))
        source->OnValueChanged().Remove(this, &PublicValueStateControl::Apply);
}

void PublicValueStateControl::Apply(bool value) { GetGameObject()->SetActive(value); }
