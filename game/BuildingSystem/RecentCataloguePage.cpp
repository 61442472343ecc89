/*
 * Deals the World's recent paths out to the entries in order each time the page is enabled,
 * leaving an entry active only if a path was left that it could show.
 */
#include "game/BuildingSystem/RecentCataloguePage.h"

#include "game/BuildingSystem/BuildableObject.h"
#include "game/BuildingSystem/PropPanelUI.h"
#include "game/BuildingSystem/RecentTemplates.h"

namespace BuildingSystem {

SANDBOX_DESCRIBE(RecentCataloguePage) {
    t.Field("_entries", &RecentCataloguePage::_entries).Field("_empty", &RecentCataloguePage::_empty);
}

void RecentCataloguePage::OnEnable() { Refresh(); }

int RecentCataloguePage::Refresh() {
    const std::vector<std::string>& paths = RecentTemplates::Of(GetWorld()).paths;
    int shown = 0;
    // Shared by all entries, so a path is tried once at most: with A, B, C and B failing, two
    // entries show A and C.
    size_t next = 0;
    for (const Engine::Ref<PropPanelUI>& ref : _entries) {
        PropPanelUI* entry = ref.Get();
        if (!entry) continue;
        // A template that no longer loads is passed over; the next one takes its place.
        bool filled = false;
        while (next < paths.size() && !filled) filled = entry->Show(paths[next++]);
        entry->GetGameObject()->SetActive(filled);
        shown += filled ? 1 : 0;
    }
    if (Engine::GameObject* empty = _empty.Get()) empty->SetActive(shown == 0);
    return shown;
}

}  // namespace BuildingSystem
