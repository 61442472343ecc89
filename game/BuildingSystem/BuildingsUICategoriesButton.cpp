/*
 * Keeps no selected flag of its own: the enabled state of the highlight image is the state,
 * written by Select and Deselect and read back by IsSelected.
 */
#include "game/BuildingSystem/BuildingsUICategoriesButton.h"

#include "engine/ui/Image.h"

namespace BuildingSystem {

SANDBOX_DESCRIBE(BuildingsUICategoriesButton) {
    t.Field("_selectedImage", &BuildingsUICategoriesButton::_selectedImage)
        .Method("Select", &BuildingsUICategoriesButton::Select)
        .Method("Deselect", &BuildingsUICategoriesButton::Deselect);
}

void BuildingsUICategoriesButton::Select() {
    if (Engine::Image* image = _selectedImage.Get()) image->SetEnabled(true);
}

void BuildingsUICategoriesButton::Deselect() {
    if (Engine::Image* image = _selectedImage.Get()) image->SetEnabled(false);
}

bool BuildingsUICategoriesButton::IsSelected() const {
    const Engine::Image* image = _selectedImage.Get();
    // A tab with no image reports unselected, even right after Select.
    return image && image->Enabled();
}

}  // namespace BuildingSystem
