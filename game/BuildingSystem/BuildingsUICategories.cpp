/*
 * Keeps one tab of the list highlighted. A valid index first clears the highlight of each tab,
 * then records the index and lights the chosen tab; start-up selects tab 0.
 */
#include "game/BuildingSystem/BuildingsUICategories.h"

#include "engine/core/SettingCheck.h"
#include "game/BuildingSystem/BuildingsUICategoriesButton.h"

namespace BuildingSystem {

SANDBOX_DESCRIBE(BuildingsUICategories) {
    t.Field("_buttons", &BuildingsUICategories::_buttons)
        .Method("SetCategoryIndex", &BuildingsUICategories::SetCategoryIndex);
}

void BuildingsUICategories::OnStart() { SetCategoryIndex(0); }

void BuildingsUICategories::SetCategoryIndex(int index) {
    // With two tabs, 0 and 1 pass while -1 and 2 are logged and change nothing.
    if (index < 0 || index >= static_cast<int>(_buttons.size())) {
        Engine::Log::Warning("{}: no catalogue tab {} (there are {})", Engine::SettingWhere(*this), index,
                             _buttons.size());
        return;
    }
    for (const auto& button : _buttons)
        if (button) button->Deselect();
    _categoryIndex = index;
    if (BuildingsUICategoriesButton* button = _buttons[static_cast<size_t>(index)].Get()) button->Select();
}

}  // namespace BuildingSystem
