/*
 * Connects the building screen's buttons, the keyboard and the gamepad to the building components,
 * which it reaches through the BuildingController each time. The creator's selected and cleared
 * events show and hide the tool row, while the build key opens the catalogue when nothing is
 * selected. The pad can also open the tool row with no selection, and _toolsShownByPad remembers
 * that so closing can undo it. Input handlers live from OnCreate to OnDestroy; the creator's
 * events are followed only while the canvas is enabled.
 */
#include "game/BuildingSystem/BuildingSystemCanvas.h"

#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/Image.h"
#include "engine/ui/MenuNavigation.h"
#include "game/BuildingSystem/BuildingController.h"
#include "game/BuildingSystem/BuildingCreator.h"
#include "game/BuildingSystem/BuildingDeleter.h"
#include "game/BuildingSystem/BuildingHistory.h"
#include "game/BuildingSystem/BuildingPivot.h"
#include "game/input/InputProvider.h"

using namespace Engine;

namespace BuildingSystem {

SANDBOX_DESCRIBE(BuildingSystemCanvas) {
    t.Field("_control", &BuildingSystemCanvas::_control)
        .Field("_gridActivator", &BuildingSystemCanvas::_gridActivator)
        .Field("_gridSelectImage", &BuildingSystemCanvas::_gridSelectImage)
        .Field("_catalogue", &BuildingSystemCanvas::_catalogue)
        .Method("CancelPressed", &BuildingSystemCanvas::CancelPressed)
        .Method("GridPressed", &BuildingSystemCanvas::GridPressed)
        .Method("DeleteButtonPressed", &BuildingSystemCanvas::DeleteButtonPressed)
        .Method("RotateLeftPressed", &BuildingSystemCanvas::RotateLeftPressed)
        .Method("RotateRightPressed", &BuildingSystemCanvas::RotateRightPressed)
        .Method("UndoPressed", &BuildingSystemCanvas::UndoPressed)
        .Method("RedoPressed", &BuildingSystemCanvas::RedoPressed)
        .Method("ClearPressed", &BuildingSystemCanvas::ClearPressed)
        .Method("SavePressed", &BuildingSystemCanvas::SavePressed)
        .Method("LoadPressed", &BuildingSystemCanvas::LoadPressed)
        .Method("ToggleCatalogue", &BuildingSystemCanvas::ToggleCatalogue)
        .Method("BuildButtonPressed", &BuildingSystemCanvas::BuildButtonPressed);
}

namespace {
// The pad's building buttons, beside the build action (the right shoulder) of the game's controls.
constexpr std::string_view PadJson = R"json({
  "name": "BuildingPad",
  "maps": [{
    "name": "Building",
    "actions": [
      {"name": "TurnLeft", "type": "button"},
      {"name": "TurnRight", "type": "button"},
      {"name": "Delete", "type": "button"},
      {"name": "Cancel", "type": "button"},
      {"name": "Tools", "type": "button"},
      {"name": "Grid", "type": "button"}
    ],
    "bindings": [
      {"action": "TurnLeft", "path": "<Gamepad>/dpad/left"},
      {"action": "TurnRight", "path": "<Gamepad>/dpad/right"},
      {"action": "Delete", "path": "<Gamepad>/leftShoulder"},
      {"action": "Cancel", "path": "<Gamepad>/buttonEast"},
      {"action": "Tools", "path": "<Gamepad>/dpad/down"},
      {"action": "Grid", "path": "<Gamepad>/leftStickPress"}
    ]
  }]
})json";

// The static is parsed on the first call and then shared. Each canvas builds its own action asset
// from this one description.
std::shared_ptr<const InputActionDescription> PadDescription() {
    static const auto Description = InputActionDescription::Parse(PadJson, "BuildingPad");
    return Description;
}
}  // namespace

// Null while the level has no controller, so callers test the result. Nothing is cached, which
// means a controller that appears later is picked up without further work.
BuildingCreator* BuildingSystemCanvas::Creator() const {
    BuildingController* controller = BuildingController::Instance(GetWorld());
    return controller ? controller->GetBuildingCreator() : nullptr;
}

// The history is expected on the same object as the controller. Without one, undo, redo, clear,
// save and load quietly do nothing.
BuildingHistory* BuildingSystemCanvas::History() const {
    BuildingController* controller = BuildingController::Instance(GetWorld());
    return controller ? controller->GetComponent<BuildingHistory>() : nullptr;
}

// The result of Undo is dropped, so a press with nothing to undo needs no handling here.
void BuildingSystemCanvas::UndoPressed() {
    if (BuildingHistory* history = History()) history->Undo();
}

void BuildingSystemCanvas::RedoPressed() {
    if (BuildingHistory* history = History()) history->Redo();
}

void BuildingSystemCanvas::ClearPressed() {
    if (BuildingHistory* history = History()) history->ClearAll();
}

void BuildingSystemCanvas::SavePressed() {
    if (BuildingHistory* history = History()) history->QuickSave();
}

void BuildingSystemCanvas::LoadPressed() {
    if (BuildingHistory* history = History()) history->QuickLoad();
}

void BuildingSystemCanvas::OnCreate() {
    // Kept as a pointer because OnDestroy has to take the handler off the same controls.
    _gameControls = &InputProvider::GameControls(GetWorld());
    _gameControls->Player().Build().OnPerformed.Add(this, &BuildingSystemCanvas::BuildPressed);
    _padActions = std::make_unique<InputActionAsset>(PadDescription(), GetWorld().Get<InputSystem>());
    _turnLeft = _padActions->FindAction("Building/TurnLeft");
    _turnRight = _padActions->FindAction("Building/TurnRight");
    _delete = _padActions->FindAction("Building/Delete");
    _cancel = _padActions->FindAction("Building/Cancel");
    _tools = _padActions->FindAction("Building/Tools");
    _grid = _padActions->FindAction("Building/Grid");
    _padActions->Enable();
    // Each menu is optional: without a MenuNavigation on its object, no handlers are added and pad
    // walking is simply absent.
    if (MenuNavigation* navigation = CatalogueNavigation()) {
        navigation->OnBack.Add(this, &BuildingSystemCanvas::CatalogueBack);
        navigation->OnAdjust.Add(this, &BuildingSystemCanvas::CatalogueAdjust);
    }
    if (MenuNavigation* tools = ToolsNavigation()) {
        tools->OnBack.Add(this, &BuildingSystemCanvas::ClosePadTools);
        tools->OnAdjust.Add(this, &BuildingSystemCanvas::ToolsAdjust);
    }
}

// Takes off what OnCreate added, handler for handler. A handler left behind would be called on a
// destroyed canvas, so anything new added there needs its match here.
void BuildingSystemCanvas::OnDestroy() {
    if (_gameControls) _gameControls->Player().Build().OnPerformed.Remove(this, &BuildingSystemCanvas::BuildPressed);
    if (MenuNavigation* navigation = CatalogueNavigation()) {
        navigation->OnBack.Remove(this, &BuildingSystemCanvas::CatalogueBack);
        navigation->OnAdjust.Remove(this, &BuildingSystemCanvas::CatalogueAdjust);
    }
    if (MenuNavigation* tools = ToolsNavigation()) {
        tools->OnBack.Remove(this, &BuildingSystemCanvas::ClosePadTools);
        tools->OnAdjust.Remove(this, &BuildingSystemCanvas::ToolsAdjust);
    }
    _padActions.reset();
}

MenuNavigation* BuildingSystemCanvas::CatalogueNavigation() const {
    return _catalogue ? _catalogue->GetComponent<MenuNavigation>() : nullptr;
}

// The test is needed because ToggleCatalogue flips the state: a back press on a closed catalogue
// would open it.
void BuildingSystemCanvas::CatalogueBack() {
    if (CatalogueOpen()) ToggleCatalogue();
}

// The entries stand in rows: left and right walk them like up and down.
void BuildingSystemCanvas::CatalogueAdjust(Button*, int direction) {
    if (MenuNavigation* navigation = CatalogueNavigation()) navigation->Move(direction);
}

MenuNavigation* BuildingSystemCanvas::ToolsNavigation() const {
    return _control ? _control->GetComponent<MenuNavigation>() : nullptr;
}

// The tools stand in rows: left and right walk them like up and down.
void BuildingSystemCanvas::ToolsAdjust(Button*, int direction) {
    if (MenuNavigation* tools = ToolsNavigation()) tools->Move(direction);
}

// The row being visible is not enough. With a selection it is shown for the mouse too, and only an
// enabled navigation means that the pad is walking it.
bool BuildingSystemCanvas::PadToolsOpen() const {
    const MenuNavigation* tools = ToolsNavigation();
    return tools && tools->IsActiveAndEnabled();
}

// Showing the row and giving it the pad are separate steps: with a selection the row is already
// up, and only its navigation is switched on.
void BuildingSystemCanvas::OpenPadTools() {
    GameObject* control = _control.Get();
    MenuNavigation* tools = ToolsNavigation();
    if (!control || !tools) return;
    if (!control->ActiveSelf()) {
        // Undo, redo, clear and the saves are wanted with nothing selected too.
        _toolsShownByPad = true;
        // The flag is set only in this branch, so a row that was already up is not hidden by
        // ClosePadTools.
        control->SetActive(true);
    }
    tools->SetEnabled(true);
}

// Gives the pad back first, then hides the row only if the pad had shown it. Opened with nothing
// selected, the row goes away again; opened during a placement, it stays up.
void BuildingSystemCanvas::ClosePadTools() {
    if (MenuNavigation* tools = ToolsNavigation()) tools->SetEnabled(false);
    if (_toolsShownByPad) {
        _toolsShownByPad = false;
        const BuildingCreator* creator = Creator();
        // A second guard beside the flag: a live preview keeps the row, whose buttons turn, cancel
        // and place it.
        if (GameObject* control = _control.Get(); control && !(creator && creator->PreviewBuilding()))
            control->SetActive(false);
    }
}

// Runs the pad's buttons in order of how much they need: the tools button needs no selection and
// ends the frame's handling, delete needs none either, and the rest need a preview.
void BuildingSystemCanvas::PadUpdate() {
    const bool turnLeft = _turnLeft && _turnLeft->WasPressedThisFrame();
    const bool turnRight = _turnRight && _turnRight->WasPressedThisFrame();
    const bool remove = _delete && _delete->WasPressedThisFrame();
    const bool cancel = _cancel && _cancel->WasPressedThisFrame();
    const bool tools = _tools && _tools->WasPressedThisFrame();
    const bool grid = _grid && _grid->WasPressedThisFrame();
    // Leaves before the search for open menus, since on most frames no button is pressed.
    if (!turnLeft && !turnRight && !remove && !cancel && !tools && !grid) return;
    // An open menu (the catalogue, the weapon list, the pause menu, the tools) has the pad to itself.
    if (MenuNavigation::AnyOpen(GetWorld())) return;
    if (tools) return OpenPadTools();
    // Comes before the preview test so that things can be deleted with nothing selected.
    if (remove) DeleteButtonPressed();
    const BuildingCreator* creator = Creator();
    if (!creator || !creator->PreviewBuilding()) return;  // the d-pad is the quick bar's then
    if (grid) GridPressed();
    if (turnLeft) RotateLeftPressed();
    if (turnRight) RotateRightPressed();
    // Last, so that a turn or grid press in the same frame still acts on the preview before it is
    // cancelled.
    if (cancel) CancelPressed();
}

// Called from OnStart and from later OnEnable calls, each of which must be paired with an
// OnDisable, or the handlers would be added twice.
void BuildingSystemCanvas::Subscribe() {
    if (BuildingCreator* creator = Creator()) {
        creator->OnBuildingSelected.Add(this, &BuildingSystemCanvas::ShowUI);
        creator->OnBuildingCleared.Add(this, &BuildingSystemCanvas::HideUI);
    }
}

// The first subscription waits until here, when the controller and creator have had their chance
// to be created. From then on _started lets OnEnable subscribe again after a disable.
void BuildingSystemCanvas::OnStart() {
    _started = true;
    Subscribe();
}

void BuildingSystemCanvas::OnEnable() {
    // Before OnStart this does nothing, which keeps the first enable from adding the handlers a
    // second time.
    if (_started && BuildingController::Instance(GetWorld())) Subscribe();
}

void BuildingSystemCanvas::OnDisable() {
    if (BuildingCreator* creator = Creator()) {
        creator->OnBuildingSelected.Remove(this, &BuildingSystemCanvas::ShowUI);
        creator->OnBuildingCleared.Remove(this, &BuildingSystemCanvas::HideUI);
    }
}

// The grid indicator is read from the pivot every frame rather than set on a press, so it stays
// right whoever flips the grid, and goes off when there is no pivot.
void BuildingSystemCanvas::OnUpdate() {
    const BuildingController* controller = BuildingController::Instance(GetWorld());
    const BuildingPivot* pivot = controller ? controller->GetBuildingPivot() : nullptr;
    if (Image* indicator = _gridSelectImage.Get()) indicator->SetEnabled(pivot && pivot->GridEnabled());
    const InputSystem* input = GetWorld().Get<InputSystem>();
    // Unlike the pad's cancel, the key is passed on without a preview test or a check for open
    // menus.
    if (input && input->GetKeyboard().WasPressedThisFrame(Key::Backspace)) CancelPressed();
    PadUpdate();
}

// The on-screen button has to call Build itself, because the creator does not hear it.
// BuildPressed, the key's handler, must not, or one press would place twice.
void BuildingSystemCanvas::BuildButtonPressed() {
    BuildingCreator* creator = Creator();
    if (creator && creator->PreviewBuilding()) creator->Build();
    else ToggleCatalogue();
}

void BuildingSystemCanvas::BuildPressed(const InputAction::CallbackContext&) {
    // With something selected the key places it (the creator hears the same press).
    const BuildingCreator* creator = Creator();
    // Without this return, the press that places a thing would also open the catalogue over it.
    if (creator && creator->PreviewBuilding()) return;
    ToggleCatalogue();
}

// Looks at the catalogue's own active flag, the same one ToggleCatalogue flips, so the two agree
// even when a parent is inactive.
bool BuildingSystemCanvas::CatalogueOpen() const { return _catalogue && _catalogue->ActiveSelf(); }

void BuildingSystemCanvas::ToggleCatalogue() {
    if (GameObject* catalogue = _catalogue.Get()) catalogue->SetActive(!catalogue->ActiveSelf());
}

// Runs when the creator reports a selection. Clearing the flag hands the row over: if the pad had
// opened it, closing the tools no longer hides it, and HideUI does so when the selection ends.
void BuildingSystemCanvas::ShowUI() {
    _toolsShownByPad = false;  // the selection holds them up now
    if (GameObject* control = _control.Get()) control->SetActive(true);
    if (GameObject* grid = _gridActivator.Get()) grid->SetActive(true);
    // The catalogue steps aside so the preview can be seen and aimed.
    if (GameObject* catalogue = _catalogue.Get()) catalogue->SetActive(false);
}

void BuildingSystemCanvas::HideUI() {
    // The tools' navigation would come back on by itself with the row next time.
    if (MenuNavigation* tools = ToolsNavigation()) tools->SetEnabled(false);
    // The row goes down here, so a leftover flag would make a later ClosePadTools act on a row the
    // pad did not open.
    _toolsShownByPad = false;
    if (GameObject* control = _control.Get()) control->SetActive(false);
    if (GameObject* grid = _gridActivator.Get()) grid->SetActive(false);
}

// Does not hide the row itself: HideUI does that when the creator raises OnBuildingCleared.
void BuildingSystemCanvas::CancelPressed() {
    if (BuildingCreator* creator = Creator()) creator->CancelBuild();
}

// Only flips the pivot's state; the indicator follows in OnUpdate.
void BuildingSystemCanvas::GridPressed() {
    const BuildingController* controller = BuildingController::Instance(GetWorld());
    if (BuildingPivot* pivot = controller ? controller->GetBuildingPivot() : nullptr) pivot->GridActivate();
}

void BuildingSystemCanvas::DeleteButtonPressed() {
    const BuildingController* controller = BuildingController::Instance(GetWorld());
    if (BuildingDeleter* deleter = controller ? controller->GetBuildingDeleter() : nullptr)
        deleter->DeleteOverlappedBuilding();
}

// Makes no preview test here. PadUpdate does one before calling, while a call from the screen goes
// straight to the creator.
void BuildingSystemCanvas::RotateLeftPressed() {
    if (BuildingCreator* creator = Creator()) creator->RotateLeft();
}

void BuildingSystemCanvas::RotateRightPressed() {
    if (BuildingCreator* creator = Creator()) creator->RotateRight();
}

}  // namespace BuildingSystem
