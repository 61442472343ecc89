#pragma once
// A catalogue tab: shows its highlight while it is the selected one.
#include "engine/core/Core.h"

namespace Engine {
class Image;
}

namespace BuildingSystem {

class BuildingsUICategoriesButton : public Engine::Behaviour {
    SANDBOX_REFLECT(BuildingsUICategoriesButton);

public:
    void Select();
    void Deselect();
    bool IsSelected() const;

private:
    Engine::Ref<Engine::Image> _selectedImage;
};

}  // namespace BuildingSystem
