#pragma once
// The building controls on screen: cancel, grid (with its indicator), delete and the two turns,
// shown while something is selected; the catalogue panel itself, opened by the build key or
// the build button while nothing is selected and closed by picking an entry. On a pad the d-pad
// turns the preview, the left shoulder deletes, the left stick's press snaps to the grid and the
// east button stops building; d-pad down opens the controls as a menu (with nothing selected
// too), so that undo, redo, clearing and the saves are a pad's as well; the catalogue's menu
// navigation walks its tabs and entries, and its back closes it.
//   {"type": "BuildingSystemCanvas", "_control": {"ref": ".../Controls"}, "_gridActivator": {"ref": ".../Grid"},
//    "_gridSelectImage": {"ref": ".../Grid/On"}, "_catalogue": {"ref": ".../Catalogue"}}
#include <memory>

#include "engine/core/Core.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputActionAsset.h"

namespace Engine {
class Button;
class Image;
class MenuNavigation;
}  // namespace Engine
class GameControls;

namespace BuildingSystem {

class BuildingCreator;
class BuildingHistory;

class BuildingSystemCanvas : public Engine::Behaviour {
    SANDBOX_REFLECT(BuildingSystemCanvas);

public:
    void CancelPressed();
    void GridPressed();
    void DeleteButtonPressed();
    void RotateLeftPressed();
    void RotateRightPressed();
    // The history of the building object (undo, redo, clear everything, quick save and load).
    void UndoPressed();
    void RedoPressed();
    void ClearPressed();
    void SavePressed();
    void LoadPressed();
    void ShowUI();
    void HideUI();
    // The build button: places the selection, or opens and closes the catalogue while nothing is selected.
    void BuildButtonPressed();
    // Opens the catalogue, or closes it when it is open.
    void ToggleCatalogue();
    bool CatalogueOpen() const;
    // The controls walked as a menu on a pad (d-pad down; east closes).
    void OpenPadTools();
    void ClosePadTools();
    bool PadToolsOpen() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    BuildingCreator* Creator() const;
    BuildingHistory* History() const;
    void Subscribe();
    void BuildPressed(const Engine::InputAction::CallbackContext&);
    void PadUpdate();
    void CatalogueBack();
    void CatalogueAdjust(Engine::Button*, int direction);
    Engine::MenuNavigation* CatalogueNavigation() const;
    Engine::MenuNavigation* ToolsNavigation() const;
    void ToolsAdjust(Engine::Button*, int direction);

    Engine::Ref<Engine::GameObject> _control;
    Engine::Ref<Engine::GameObject> _gridActivator;
    Engine::Ref<Engine::Image> _gridSelectImage;
    Engine::Ref<Engine::GameObject> _catalogue;
    GameControls* _gameControls = nullptr;
    std::unique_ptr<Engine::InputActionAsset> _padActions;
    Engine::InputAction* _turnLeft = nullptr;
    Engine::InputAction* _turnRight = nullptr;
    Engine::InputAction* _delete = nullptr;
    Engine::InputAction* _cancel = nullptr;
    Engine::InputAction* _tools = nullptr;
    Engine::InputAction* _grid = nullptr;
    // The controls were brought up for the pad with nothing selected: closing them hides them.
    bool _toolsShownByPad = false;
    // Subscriptions wait for the first frame, when the controller is known.
    bool _started = false;
};

}  // namespace BuildingSystem
