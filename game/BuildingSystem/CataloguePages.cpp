/*
 * Switches pages by index, activating the chosen object and deactivating the others in one pass;
 * start-up applies the stored index.
 */
#include "game/BuildingSystem/CataloguePages.h"

#include "engine/core/SettingCheck.h"

namespace BuildingSystem {

SANDBOX_DESCRIBE(CataloguePages) { t.Field("_pages", &CataloguePages::_pages).Method("Show", &CataloguePages::Show); }

void CataloguePages::OnStart() { Show(_shown); }

void CataloguePages::Show(int index) {
    // A refused index leaves the current page showing; with an empty list even index 0 is refused.
    if (index < 0 || index >= static_cast<int>(_pages.size())) {
        Engine::Log::Warning("{}: no catalogue page {} (there are {})", Engine::SettingWhere(*this), index,
                             _pages.size());
        return;
    }
    _shown = index;
    for (size_t i = 0; i < _pages.size(); ++i)
        if (Engine::GameObject* page = _pages[i].Get()) page->SetActive(static_cast<int>(i) == index);
}

}  // namespace BuildingSystem
