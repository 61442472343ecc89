#pragma once
// Places props and bots from the catalogue: a see-through preview of the chosen template hangs
// at the pivot, turns in 45-degree steps and is copied into the level by the build action.
//   {"type": "BuildingCreator", "_previewMaterial": {"asset": "materials/preview.json"},
//    "_toolGun": "templates/weapons/toolgun.json", "_createSound": {"ref": "Building/CreateSound"}}
#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/input/InputAction.h"
#include "game/BuildingSystem/BuildMode.h"

namespace Engine {
class FeedbackPlayer;
class Material;
}  // namespace Engine
class GameControls;

namespace BuildingSystem {

class BuildableObject;
class BuildingBotsLimit;
class BuildingPivot;

class BuildingCreator : public Engine::Behaviour {
    SANDBOX_REFLECT(BuildingCreator);

public:
    static constexpr float TurnStep = 45.0f;

    // Raised after every placement with the placed copy; shared by the World.
    static Engine::Event<Engine::GameObject*>& OnBuild(Engine::World& world);

    // Raised when a template is selected / when the selection is cancelled.
    Engine::Event<> OnBuildingSelected;
    Engine::Event<> OnBuildingCleared;

    BuildMode Mode() const { return _mode; }
    void SetBuildMode(BuildMode mode) { _mode = mode; }

    // `buildingTemplate` is a template's BuildableObject (a prototype), or a live one.
    void SetBuildingPrefab(BuildableObject* buildingTemplate);
    // Places a copy of the selection at the pivot; the copy, or null when nothing was placed.
    Engine::GameObject* Build();
    // Drops the preview and the selection.
    void CancelBuild();
    void RotateLeft();
    void RotateRight();

    BuildableObject* SelectedTemplate() const;
    BuildableObject* PreviewBuilding() const;
    const glm::quat& PreviewRotation() const { return _previewRotation; }
    BuildingPivot* Pivot() const;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void BuildPressed(const Engine::InputAction::CallbackContext&) { Build(); }
    Engine::GameObject* PlaceCopy();
    Engine::GameObject* SpawnBotWithLimit();
    void Turn(float degrees);
    void FindServices();
    void EquipToolGun();

    std::shared_ptr<Engine::Material> _previewMaterial;
    // A path rather than a template reference: the level still loads while the gun's template
    // is missing, and the creator says so once instead.
    std::string _toolGun;
    Engine::Ref<Engine::FeedbackPlayer> _createSound;

    Engine::Ref<BuildableObject> _selected;
    Engine::Ref<BuildableObject> _previewBuilding;
    glm::quat _previewRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Engine::Ref<BuildingPivot> _pivot;
    Engine::Ref<BuildingBotsLimit> _botsLimit;
    BuildMode _mode = BuildMode::PROPS;
    GameControls* _gameControls = nullptr;
    bool _toolGunMissingSaid = false;
};

}  // namespace BuildingSystem
