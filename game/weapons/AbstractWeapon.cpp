/*
 * Binds the weapon's references and hit layers to their template field names. The accessors
 * resolve those references on every call, so the muzzle's fallback to the weapon's own transform
 * is decided per call, not at setup.
 */
#include "game/weapons/AbstractWeapon.h"

#include "game/weapons/AimPoser.h"

SANDBOX_DESCRIBE(AbstractWeapon) {
    t.Field("AimPoser", &AbstractWeapon::_aimPoser)
        .Field("AimTransform", &AbstractWeapon::_aimTransform)
        .Field("LeftHandPosT", &AbstractWeapon::_leftHandPosT)
        .Field("InventoryName", &AbstractWeapon::_inventoryName)
        .Field("_layerMask", &AbstractWeapon::_layerMask);
}

AimPoser* AbstractWeapon::GetAimPoser() const { return _aimPoser.Get(); }

Engine::Transform* AbstractWeapon::AimTransform() const {
    Engine::Transform* t = _aimTransform.Get();
    return t ? t : GetTransform();
}
