#pragma once
// The catalogue's Recent tab: its entries show the templates copied lately, newest first, each
// time the page is shown; entries beyond the list hide, and a note stands in for an empty list.
//   {"type": "RecentCataloguePage", "_entries": [{"ref": ".../Recent0"}, ...], "_empty": {"ref": ".../Empty"}}
#include <vector>

#include "engine/core/Core.h"

namespace BuildingSystem {

class PropPanelUI;

class RecentCataloguePage : public Engine::Behaviour {
    SANDBOX_REFLECT(RecentCataloguePage);

public:
    // Fills the entries from the World's recent list; how many show.
    int Refresh();

    void OnEnable() override;

private:
    std::vector<Engine::Ref<PropPanelUI>> _entries;
    Engine::Ref<Engine::GameObject> _empty;
};

}  // namespace BuildingSystem
