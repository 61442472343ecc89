#pragma once
// A weapon that puts things down where the player looks (a mine): each press makes a copy of its
// item at the camera's look point, turned so that the item's up is the surface normal there, and
// lets the copy land (Placeable). Each copy spends one use; when none is left the player goes
// back to the default weapon. While held, a preview of the item hovers at the look point and the
// ammo text shows the uses left.
//   {"type": "PlaceableCasterWeapon", "InventoryName": "Mine",
//    "_placeable": {"template": "templates/weapons/mine.json"}, "_spawnedScale": 2.5,
//    "_demoObject": {"ref": "Preview"}, "_onPlacedPlayer": {"ref": "PlacedFeedback"}}
#include "engine/core/Core.h"
#include "game/weapons/AbstractWeapon.h"

namespace Engine {
class FeedbackPlayer;
}  // namespace Engine
class Placeable;

class PlaceableCasterWeapon : public AbstractWeapon {
    SANDBOX_REFLECT(PlaceableCasterWeapon);

public:
    // The item's up turned onto a surface normal; no turn for "no surface" (a zero normal).
    static glm::quat OntoNormal(const glm::vec3& normal);

    Engine::GameObject* DemoObject() const { return _demoObject.Get(); }

    void HitStart() override;
    void Setup(WeaponController& controller) override;

    void OnCreate() override;
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    void Clear();

    Engine::Ref<Placeable> _placeable;
    float _spawnedScale = 2.5f;
    Engine::Ref<Engine::GameObject> _demoObject;
    Engine::Ref<Engine::FeedbackPlayer> _onPlacedPlayer;
    Engine::Ref<WeaponController> _weaponController;
    Engine::SubscriptionId _clearSubscription = 0;
};
