/*
 * Keeps one ammo counter per world and lets other code drive it through static calls. OnCreate
 * claims the world's slot and hides the text; SetAmmoText and SetEnable then look the display up
 * and do nothing if there is no display or no text.
 */
#include "game/ui/AmmoDisplay.h"

#include <string>

#include "engine/core/SettingCheck.h"
#include "engine/ui/Text.h"

using namespace Engine;

SANDBOX_DESCRIBE(AmmoDisplay) { t.Field("_textField", &AmmoDisplay::_textField); }

namespace {
struct AmmoSlot {
    Ref<AmmoDisplay> instance;
};
}  // namespace

AmmoDisplay* AmmoDisplay::Instance(World& world) { return world.Local<AmmoSlot>().instance.Get(); }
Text* AmmoDisplay::TextField() const { return _textField.Get(); }

void AmmoDisplay::OnCreate() {
    Ref<AmmoDisplay>& slot = GetWorld().Local<AmmoSlot>().instance;
    if (slot && slot.Get() != this) {
        Log::Warning("{}: the level already has an ammo display; this one removes itself", SettingWhere(*this));
        Destroy(GetGameObject());
        return;
    }
    slot = this;
    // An unset field falls back to a Text on this same object.
    if (!_textField) _textField = GetComponent<Text>();
    if (!_textField) Log::Warning("{}: field _textField: no text; counts are not shown", SettingWhere(*this));
    if (Text* text = _textField.Get()) text->GetGameObject()->SetActive(false);
}

void AmmoDisplay::OnDestroy() {
    Ref<AmmoDisplay>& slot = GetWorld().Local<AmmoSlot>().instance;
    // Only the owner clears the slot, so a duplicate that removes itself leaves the first display
    // registered.
    if (slot.Get() == this) slot = nullptr;
}

void AmmoDisplay::SetAmmoText(World& world, int count) {
    if (AmmoDisplay* display = Instance(world))
        if (Text* text = display->TextField()) text->SetText(std::to_string(count));
}

void AmmoDisplay::SetEnable(World& world, bool state) {
    if (AmmoDisplay* display = Instance(world))
        if (Text* text = display->TextField()) text->GetGameObject()->SetActive(state);
}
