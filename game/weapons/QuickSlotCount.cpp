/*
 * Polls the slot's weapon on each update, looks its inventory name up in the inventory's counts
 * and passes the result to Show, which touches the text only when the number differs from the last
 * one.
 */
#include "game/weapons/QuickSlotCount.h"

#include <string>

#include "engine/core/SettingCheck.h"
#include "engine/ui/Text.h"
#include "game/ui/FastSelectorItem.h"
#include "game/weapons/AbstractWeapon.h"
#include "game/weapons/Inventory.h"

using namespace Engine;

SANDBOX_DESCRIBE(QuickSlotCount) { t.Field("_item", &QuickSlotCount::_item).Field("_text", &QuickSlotCount::_text); }

void QuickSlotCount::OnCreate() {
    if (!_item) _item = GetComponent<FastSelectorItem>();
    const std::string where = SettingWhere(*this) + ": component QuickSlotCount";
    if (!_item) Log::Warning("{}: field _item: no quick-bar slot to count for", where);
    if (!_text) Log::Warning("{}: field _text: no text to show the count in", where);
    // _shown starts at -2, so this -1 counts as a change and hides the text before the first
    // update.
    Show(-1);
}

void QuickSlotCount::OnUpdate() {
    const FastSelectorItem* item = _item.Get();
    const AbstractWeapon* weapon = item ? item->Weapon() : nullptr;
    // A weapon missing from the counts keeps -1 and is hidden, while a stored 0 is found and shows
    // as "0".
    int count = -1;
    if (weapon)
        if (const Inventory* inventory = Inventory::Instance(GetWorld())) {
            const auto& counts = inventory->AvailableWeapons();
            if (auto it = counts.find(weapon->InventoryName()); it != counts.end()) count = it->second;
        }
    Show(count);
}

void QuickSlotCount::Show(int count) {
    if (count == _shown) return;
    _shown = count;
    Text* text = _text.Get();
    if (!text) return;
    if (count >= 0) text->SetText(std::to_string(count));
    text->GetGameObject()->SetActive(count >= 0);
}
