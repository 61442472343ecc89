#pragma once
// The contract of every held weapon. The weapon controller calls HitStart when the trigger is
// pulled, HitHold every physics step while it is held and HitEnd on release, and Setup when
// the weapon becomes the held one. A weapon tells the rest of the game about its shots through
// three events: the recoil and the shot sound listen to OnShoot, line effects to
// OnProjectileCasted, decals and hit markers to OnHit.
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Core.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

class AimPoser;
class WeaponController;

class AbstractWeapon : public Engine::Behaviour {
    SANDBOX_REFLECT(AbstractWeapon);

public:
    // The weapon's aim poses; null for a weapon held without them.
    AimPoser* GetAimPoser() const;
    // The muzzle frame: rays start at its position along its forward (+Z). The weapon's own
    // transform when the template names none.
    Engine::Transform* AimTransform() const;
    // Where the left hand grips the weapon; null for one-handed weapons.
    Engine::Transform* LeftHandPosT() const { return _leftHandPosT.Get(); }
    const std::string& InventoryName() const { return _inventoryName; }
    Engine::LayerMask HitLayers() const { return _layerMask; }

    // Once per shot: the muzzle's position and rotation.
    Engine::Event<glm::vec3, glm::quat> OnShoot;
    // Once per ray: where it started and where it ended (a miss ends 100 units out).
    Engine::Event<glm::vec3, glm::vec3> OnProjectileCasted;
    // Once per ray that hit something.
    Engine::Event<const Engine::RaycastHit&> OnHit;

    virtual void HitStart() {}
    virtual void HitHold() {}
    virtual void HitEnd() {}
    virtual void Setup([[maybe_unused]] WeaponController& controller) {}

protected:
    Engine::LayerMask _layerMask = Engine::DefaultRaycastLayers;

private:
    Engine::Ref<AimPoser> _aimPoser;
    Engine::Ref<Engine::Transform> _aimTransform;
    Engine::Ref<Engine::Transform> _leftHandPosT;
    std::string _inventoryName;
};
