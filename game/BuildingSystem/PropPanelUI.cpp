/*
 * Runs one catalogue entry, from template path to icon to selection. The template is loaded once,
 * on start, on Show or on the first Select, and its icon is rendered from it. Select hands the
 * build mode and the template to the building creator, then moves the highlight here by clearing
 * the other entries first. Show reuses the entry for another template and resets what the earlier
 * one left.
 */
#include "game/BuildingSystem/PropPanelUI.h"

#include "engine/core/AssetRegistry.h"
#include "engine/core/SettingCheck.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/Bots/BotBehaviour.h"
#include "game/BuildingSystem/BuildableObject.h"
#include "game/BuildingSystem/BuildingCreator.h"
#include "game/BuildingSystem/GetPrefabSprite.h"
#include "game/rewards/LocalizedTextExt.h"

using namespace Engine;

namespace BuildingSystem {

SANDBOX_DESCRIBE(PropPanelUI) {
    t.Field("template", &PropPanelUI::_template)
        .Field("_templatePath", &PropPanelUI::_templatePath)
        .Field("_typeOfBuilding", &PropPanelUI::_typeOfBuilding)
        .Field("_selectImage", &PropPanelUI::_selectImage)
        .Field("_imageIco", &PropPanelUI::_imageIco)
        .Method("Select", &PropPanelUI::Select)
        .Method("Deselect", &PropPanelUI::Deselect);
}

void PropPanelUI::OnCreate() {
    _buildingCreator = GetWorld().FindObjectOfType<BuildingCreator>();
    _button = GetComponent<Button>();
}

void PropPanelUI::OnEnable() {
    if (Button* button = _button.Get()) button->OnClick.Add(this, &PropPanelUI::Clicked);
    _allPropButtons.clear();
    // This entry is let in whatever its active state reports, so the list holds it as well as its
    // active neighbours.
    for (PropPanelUI* entry : GetWorld().FindObjectsOfType<PropPanelUI>())
        if (entry->IsActiveAndEnabled() || entry == this) _allPropButtons.emplace_back(entry);
    Deselect();
}

void PropPanelUI::OnDisable() {
    if (Button* button = _button.Get()) button->OnClick.Remove(this, &PropPanelUI::Clicked);
    _allPropButtons.clear();
}

void PropPanelUI::ResolveTemplate() {
    if (_resolved) return;
    // Set before loading, so a path that fails is tried and logged once rather than on each
    // Select; Show clears it to allow a new load.
    _resolved = true;
    // A template already set as a reference wins over the path.
    if (_template || _templatePath.empty()) return;
    std::string error;
    GameObject* proto = GetWorld().Assets().LoadTemplate(_templatePath, error);
    BuildableObject* buildable = proto ? proto->GetComponent<BuildableObject>() : nullptr;
    if (!buildable)
        Log::Warning("{}: catalogue entry '{}' is left empty: {}", SettingWhere(*this), _templatePath,
                     proto ? "the template has no BuildableObject" : error);
    _template = Ref<BuildableObject>(buildable);
}

void PropPanelUI::OnStart() {
    ResolveTemplate();
    ShowIcon();
}

void PropPanelUI::ShowIcon() {
    if (!_button) _button = GetComponent<Button>();
    // An entry without a template can't be clicked.
    if (Button* button = _button.Get()) button->interactable = _template.Get() != nullptr;
    Image* icon = _imageIco.Get();
    if (!icon) return;
    if (!_template) {
        // Alpha 0 hides the picture while the image stays enabled; a later Show with a working
        // template brings it back to full alpha.
        icon->color = Color(1, 1, 1, 0);
        return;
    }
    icon->sprite = GetPrefabSprite::GetSpriteFromPrefab(*_template->GetGameObject());
    icon->color = Color(1, 1, 1, 1);
}

bool PropPanelUI::Show(const std::string& templatePath) {
    _template = nullptr;
    _templatePath = templatePath;
    _resolved = false;
    ResolveTemplate();
    if (const BuildableObject* buildable = _template.Get())
        _typeOfBuilding = buildable->GetComponent<Bots::BotBehaviour>() ? BuildMode::BOTS : BuildMode::PROPS;
    ShowIcon();
    // The name under the icon, from the file's name as the fixed pages have it.
    const size_t slash = templatePath.find_last_of('/');
    // For "props/Crate.prefab" the slash is at 5, leaving "Crate.prefab", and cutting at the last
    // dot gives the key "building_item_Crate". A path with no slash is taken from its start.
    std::string stem = templatePath.substr(slash == std::string::npos ? 0 : slash + 1);
    if (const size_t dot = stem.rfind('.'); dot != std::string::npos) stem.resize(dot);
    for (LocalizedTextExt* text : GetGameObject()->GetComponentsInChildren<LocalizedTextExt>(true)) {
        text->localizationKey = "building_item_" + stem;
        text->Localize();
    }
    Deselect();
    return _template.Get() != nullptr;
}

bool PropPanelUI::Selected() const {
    const Image* frame = _selectImage.Get();
    return frame && frame->Enabled();
}

void PropPanelUI::Deselect() {
    if (Image* frame = _selectImage.Get()) frame->SetEnabled(false);
}

void PropPanelUI::Select() {
    ResolveTemplate();
    // An empty entry stops here, so the creator and the current highlight stay as they were.
    if (!_template) return;
    if (!_buildingCreator) _buildingCreator = GetWorld().FindObjectOfType<BuildingCreator>();
    if (BuildingCreator* creator = _buildingCreator.Get()) {
        creator->SetBuildMode(_typeOfBuilding);
        creator->SetBuildingPrefab(_template.Get());
    }
    for (const auto& entry : _allPropButtons)
        if (entry) entry->Deselect();
    // Entries of a page are enabled one after another, so the first ones gathered none of their
    // later neighbours: those shown now are cleared as well.
    for (PropPanelUI* entry : GetWorld().FindObjectsOfType<PropPanelUI>())
        if (entry != this) entry->Deselect();
    // Has to come last: the gathered list contains this entry too, so the first loop switches its
    // own frame off.
    if (Image* frame = _selectImage.Get()) frame->SetEnabled(true);
}

}  // namespace BuildingSystem
