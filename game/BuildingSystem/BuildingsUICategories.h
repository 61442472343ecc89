#pragma once
// The catalogue's tabs: marks the selected one. Which page shows is the pages' business
// (CataloguePages), called by the same tab buttons.
//   {"type": "BuildingsUICategories", "_buttons": [{"ref": ".../Tab0"}, {"ref": ".../Tab1"}]}
#include <vector>

#include "engine/core/Core.h"

namespace BuildingSystem {

class BuildingsUICategoriesButton;

class BuildingsUICategories : public Engine::Behaviour {
    SANDBOX_REFLECT(BuildingsUICategories);

public:
    int CategoryIndex() const { return _categoryIndex; }
    void SetCategoryIndex(int index);

    void OnStart() override;

private:
    std::vector<Engine::Ref<BuildingsUICategoriesButton>> _buttons;
    int _categoryIndex = 0;
};

}  // namespace BuildingSystem
