/*
 * Shows a translated key with its inserts in the Text on the same object, once at start and again
 * on each language change. SetInserts only stores the values, so a caller follows it with Localize
 * to show them.
 */
#include "game/rewards/LocalizedTextExt.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/services/Localization.h"
#include "engine/ui/Text.h"

SANDBOX_DESCRIBE(LocalizedTextExt) {
    t.Field("LocalizationKey", &LocalizedTextExt::localizationKey)
        .Field("_inserts", &LocalizedTextExt::_inserts)
        .Method("Localize", &LocalizedTextExt::Localize);
}

void LocalizedTextExt::OnStart() {
    Localize();
    Engine::Localization::OnLanguageChanged().Add(this, &LocalizedTextExt::Localize);
    _subscribed = true;
}

void LocalizedTextExt::OnDestroy() {
    // The flag is set only by OnStart, so an object destroyed before it started has nothing to
    // remove.
    if (_subscribed) Engine::Localization::OnLanguageChanged().Remove(this, &LocalizedTextExt::Localize);
    _subscribed = false;
}

void LocalizedTextExt::Localize() {
    Engine::Text* text = GetComponent<Engine::Text>();
    if (!text) {
        Engine::Log::Error("LocalizedTextExt on {}: no Text on the same object", Name());
        return;
    }
    text->SetText(Engine::Localization::Localize(localizationKey, _inserts));
}
