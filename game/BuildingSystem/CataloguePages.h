#pragma once
// The catalogue's pages, one per tab: shows one and hides the others.
//   {"type": "CataloguePages", "_pages": [{"ref": ".../Page0"}, {"ref": ".../Page1"}]}
#include <vector>

#include "engine/core/Core.h"

namespace BuildingSystem {

class CataloguePages : public Engine::Behaviour {
    SANDBOX_REFLECT(CataloguePages);

public:
    void Show(int index);
    int Shown() const { return _shown; }

    void OnStart() override;

private:
    std::vector<Engine::Ref<Engine::GameObject>> _pages;
    int _shown = 0;
};

}  // namespace BuildingSystem
