/*
 * Runs placement from selection to placed copy. SetBuildingPrefab replaces the preview, hangs the
 * new one under the pivot and puts the tool gun in the player's hand; Turn changes the rotation
 * that placement will use; Build, called directly or by the input action, copies the selected
 * template, not the preview, into the level. In bot mode at the limit, Build goes through
 * SpawnBotWithLimit, which removes a bot first. A successful placement is announced through the
 * world's OnBuild event, which BuildingHistory listens to.
 */
#include "game/BuildingSystem/BuildingCreator.h"

#include <cmath>

#include "engine/core/AssetRegistry.h"
#include "engine/core/SettingCheck.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/render/Material.h"
#include "game/Bots/BotBehaviour.h"
#include "game/BuildingSystem/BuildableObject.h"
#include "game/BuildingSystem/BuildingBotsLimit.h"
#include "game/BuildingSystem/BuildingPivot.h"
#include "game/BuildingSystem/RecentTemplates.h"
#include "game/input/InputProvider.h"
#include "game/player/UserControlThirdPerson.h"
#include "game/rewards/AnalyticsSender.h"
#include "game/weapons/AbstractWeapon.h"
#include "game/weapons/ToolGun.h"
#include "game/weapons/WeaponController.h"

using namespace Engine;

namespace BuildingSystem {
namespace {
// One event per world, so listeners hear just the placements of their own world.
struct BuildEvents {
    Event<GameObject*> onBuild;
};
}  // namespace

SANDBOX_DESCRIBE(BuildingCreator) {
    t.Field("_previewMaterial", &BuildingCreator::_previewMaterial)
        .Field("_toolGun", &BuildingCreator::_toolGun)
        .Field("_createSound", &BuildingCreator::_createSound)
        .Method("Build", &BuildingCreator::Build)
        .Method("CancelBuild", &BuildingCreator::CancelBuild)
        .Method("RotateLeft", &BuildingCreator::RotateLeft)
        .Method("RotateRight", &BuildingCreator::RotateRight);
}

Event<GameObject*>& BuildingCreator::OnBuild(World& world) { return world.Local<BuildEvents>().onBuild; }

BuildableObject* BuildingCreator::SelectedTemplate() const { return _selected.Get(); }
BuildableObject* BuildingCreator::PreviewBuilding() const { return _previewBuilding.Get(); }
BuildingPivot* BuildingCreator::Pivot() const { return _pivot.Get(); }

void BuildingCreator::OnCreate() {
    _gameControls = &InputProvider::GameControls(GetWorld());
    _gameControls->Player().Build().OnPerformed.Add(this, &BuildingCreator::BuildPressed);
}

void BuildingCreator::OnDestroy() {
    // _gameControls is still null if OnCreate never ran; then there is nothing to unsubscribe.
    if (_gameControls) _gameControls->Player().Build().OnPerformed.Remove(this, &BuildingCreator::BuildPressed);
}

// Called again from SetBuildingPrefab and Build because either may be called before OnStart;
// references already found are kept.
void BuildingCreator::FindServices() {
    if (!_pivot) _pivot = GetComponent<BuildingPivot>();
    if (!_botsLimit) _botsLimit = GetComponent<BuildingBotsLimit>();
}

void BuildingCreator::OnStart() { FindServices(); }

void BuildingCreator::OnUpdate() {
    const InputSystem* input = GetWorld().Get<InputSystem>();
    if (input && input->GetKeyboard().WasPressedThisFrame(Key::R)) RotateLeft();
}

// The old preview goes first, so there is one at most. A null template leaves neither preview nor
// selection, yet listeners are still told and the tool gun is still equipped.
void BuildingCreator::SetBuildingPrefab(BuildableObject* buildingTemplate) {
    FindServices();
    if (_previewBuilding) Engine::Destroy(_previewBuilding->GetGameObject());
    _previewBuilding = nullptr;
    _selected = Ref<BuildableObject>(buildingTemplate);
    if (buildingTemplate) {
        Transform* parent = _pivot ? _pivot->GetTransform() : GetTransform();
        const GameObject& original = *buildingTemplate->GetGameObject();
        // The template's own local pose under the pivot, as it would sit under any parent.
        if (GameObject* copy = Engine::Instantiate(original, original.GetTransform()->LocalPosition(),
                                                   original.GetTransform()->LocalRotation(), parent)) {
            // Set once more as local values, so that the pose is relative to the pivot however
            // Instantiate reads the position and rotation it is given.
            copy->GetTransform()->SetLocalPosition(original.GetTransform()->LocalPosition());
            copy->GetTransform()->SetLocalRotation(original.GetTransform()->LocalRotation());
            _previewBuilding = Ref<BuildableObject>(copy->GetComponent<BuildableObject>());
            if (_previewBuilding) _previewBuilding->SetToPreview(_previewMaterial);
        }
    }
    OnBuildingSelected.Invoke();
    EquipToolGun();
}

void BuildingCreator::EquipToolGun() {
    UserControlThirdPerson* player = UserControlThirdPerson::Player(GetWorld());
    WeaponController* controller = player ? player->GetComponent<WeaponController>() : nullptr;
    // Does nothing when the player already holds a tool gun, so choosing one template after
    // another does not recreate it.
    if (!controller || dynamic_cast<ToolGun*>(controller->Weapon())) return;
    // An empty path means no gun is configured, and the player keeps the current weapon without a
    // warning.
    if (_toolGun.empty()) return;
    std::string error;
    GameObject* proto = GetWorld().Assets().LoadTemplate(_toolGun, error);
    AbstractWeapon* gun = proto ? proto->GetComponent<AbstractWeapon>() : nullptr;
    if (!gun) {
        if (!_toolGunMissingSaid)
            Log::Warning("{}: _toolGun '{}' is no weapon template ({}); building goes on with the weapon in hand",
                         SettingWhere(*this), _toolGun, error.empty() ? "it has no weapon" : error);
        _toolGunMissingSaid = true;
        return;
    }
    controller->CreateAndChangeWeapon(gun);
}

void BuildingCreator::CancelBuild() {
    if (_previewBuilding) Engine::Destroy(_previewBuilding->GetGameObject());
    _previewBuilding = nullptr;
    _selected = nullptr;
    OnBuildingCleared.Invoke();
}

GameObject* BuildingCreator::Build() {
    // The build action stays subscribed with nothing selected, so a press then has to end here.
    if (!_previewBuilding || !_selected) return nullptr;
    FindServices();
    if (_createSound) _createSound->Play();
    GameObject* placed = nullptr;
    if (_mode == BuildMode::BOTS && _botsLimit && _botsLimit->CurrentBotsCount() >= _botsLimit->MaxBotsCount())
        placed = SpawnBotWithLimit();
    else placed = PlaceCopy();
    if (placed)
        AnalyticsSender::SendEvent(GetWorld(), AnalyticsEventType::Build, "item", _selected->GetGameObject()->Name());
    return placed;
}

// Makes no limit check of its own; Build has decided that before. When Instantiate fails, neither
// the recent list nor the listeners hear of it.
GameObject* BuildingCreator::PlaceCopy() {
    const glm::vec3 at = _pivot ? _pivot->GetTransform()->Position() : GetTransform()->Position();
    GameObject* copy = Engine::Instantiate(*_selected->GetGameObject(), at, _previewRotation);
    if (!copy) return nullptr;
    // The catalogue's Recent tab lists what was placed.
    RecentTemplates::Of(GetWorld()).Add(_selected->GetGameObject()->SourceTemplatePath());
    OnBuild(GetWorld()).Invoke(copy);
    return copy;
}

GameObject* BuildingCreator::SpawnBotWithLimit() {
    // Each match overwrites the one before, so the bot that goes is the last one the search
    // returns. Previews are passed over, since destroying one would free no place in the level.
    Bots::BotBehaviour* last = nullptr;
    for (Bots::BotBehaviour* bot : GetWorld().FindObjectsOfType<Bots::BotBehaviour>())
        if (!bot->IsPreview()) last = bot;
    // With no bot to trade in, nothing is placed and Build returns null.
    if (!last) return nullptr;
    Engine::Destroy(last->GetGameObject());
    return PlaceCopy();
}

void BuildingCreator::Turn(float degrees) {
    if (!_previewBuilding) return;
    // Only the heading is read back from the rotation; any tilt is dropped when the quaternion is
    // rebuilt around the vertical axis.
    const glm::vec3 forward = _previewRotation * glm::vec3(0, 0, 1);
    float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    // atan2 gives -180 to 180, and the added 720 keeps the sum positive for fmod. From 0, a turn
    // of -45 gives 675 and so 315; turning back reads -45, sums to 720 and gives 0.
    yaw = std::fmod(yaw + degrees + 720.0f, 360.0f);
    _previewRotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
    _previewBuilding->GetTransform()->SetLocalRotation(_previewRotation);
}

void BuildingCreator::RotateLeft() { Turn(TurnStep); }
void BuildingCreator::RotateRight() { Turn(-TurnStep); }

}  // namespace BuildingSystem
