/*
 * Collects the three parts a thrower needs from this object: references left unset in the settings
 * are looked up on the same object at creation, and the getters then hand them out.
 */
#include "game/weapons/Projectile.h"

#include "engine/core/SettingCheck.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/weapons/Explosible.h"

using namespace Engine;

SANDBOX_DESCRIBE(Projectile) {
    t.Field("Body", &Projectile::_body)
        .Field("_collider", &Projectile::_collider)
        .Field("_explosible", &Projectile::_explosible);
}

Rigidbody* Projectile::Body() const { return _body.Get(); }
Collider* Projectile::GetCollider() const { return _collider.Get(); }
Explosible* Projectile::GetExplosible() const { return _explosible.Get(); }

void Projectile::OnCreate() {
    if (!_body) _body = GetComponent<Rigidbody>();
    if (!_collider) _collider = GetComponent<Collider>();
    if (!_explosible) _explosible = GetComponent<Explosible>();
    // Names just the first gap: with both Body and _explosible absent, the warning mentions Body
    // alone. Creation still goes on, so callers of the getters must be ready for null.
    const char* missing = !_body ? "Body" : !_collider ? "_collider" : !_explosible ? "_explosible" : nullptr;
    if (missing)
        Log::Warning(
            "{}: component Projectile: field {}: none set and none on the object; it cannot be thrown as it "
            "should",
            SettingWhere(*this), missing);
}
