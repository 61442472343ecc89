#pragma once
// One entry of the catalogue: an icon made from its template and a selection frame. A click
// selects the template for placement and frames this entry alone.
//   {"type": "PropPanelUI", "template": {"template": "templates/catalogue/crate.json"},
//    "_typeOfBuilding": "PROPS", "_selectImage": {"ref": ".../Frame"}, "_imageIco": {"ref": ".../Icon"}}
// Bot templates that may not exist in every build are named by path instead
// ("_templatePath": "templates/bots/bot_grunt.json"): a missing one leaves the entry empty and says so.
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "game/BuildingSystem/BuildMode.h"

namespace Engine {
class Button;
class Image;
}  // namespace Engine

namespace BuildingSystem {

class BuildableObject;
class BuildingCreator;

class PropPanelUI : public Engine::Behaviour {
    SANDBOX_REFLECT(PropPanelUI);

public:
    BuildableObject* Template() const { return _template.Get(); }
    bool Selected() const;
    void Deselect();
    // What a click does.
    void Select();
    // Makes this entry show another template (the Recent tab fills its entries so): its icon,
    // its name, and bots or props by what the template is. False when it is no catalogue template.
    bool Show(const std::string& templatePath);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;

private:
    void Clicked() { Select(); }
    void ResolveTemplate();
    void ShowIcon();

    Engine::Ref<BuildableObject> _template;
    std::string _templatePath;
    BuildMode _typeOfBuilding = BuildMode::PROPS;
    Engine::Ref<Engine::Image> _selectImage;
    Engine::Ref<Engine::Image> _imageIco;
    Engine::Ref<BuildingCreator> _buildingCreator;
    Engine::Ref<Engine::Button> _button;
    std::vector<Engine::Ref<PropPanelUI>> _allPropButtons;
    bool _resolved = false;
};

}  // namespace BuildingSystem
