/*
 * Stores friction, bounciness and combine modes, and keeps the numbers in the range the solver
 * needs. Values given in code are replaced by a usable number with a logged error, while values
 * loaded from content make the load fail. Each setter ends in Edited, which advances two counters
 * that let physics code find changed materials cheaply.
 */
#include "engine/physics/PhysicMaterial.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace Engine {

SANDBOX_DESCRIBE(PhysicMaterial) {
    t.Field("_dynamicFriction", &PhysicMaterial::_dynamicFriction)
        .Field("_staticFriction", &PhysicMaterial::_staticFriction)
        .Field("_bounciness", &PhysicMaterial::_bounciness)
        .Field("_frictionCombine", &PhysicMaterial::_frictionCombine)
        .Field("_bounceCombine", &PhysicMaterial::_bounceCombine);
}

namespace {

// Friction below zero or not a number would make the solver add energy; bounce is a fraction.
float CheckedFriction(float v, const char* what) {
    if (std::isfinite(v) && v >= 0) return v;
    Log::Error("PhysicMaterial: {} {} must be a number of 0 or more; using 0.6", what, v);
    return 0.6f;
}

float CheckedBounce(float v) {
    if (std::isfinite(v) && v >= 0 && v <= 1) return v;
    // Only a finite value above 1 becomes 1; all other bad values become 0. So 1.5 gives 1, while
    // -0.2, NaN and infinity give 0.
    Log::Error("PhysicMaterial: bounciness {} must be in 0..1; using {}", v, std::isfinite(v) && v > 1 ? 1 : 0);
    return std::isfinite(v) && v > 1 ? 1.0f : 0.0f;
}

}  // namespace

PhysicMaterial::PhysicMaterial(float dynamicFriction, float staticFriction, float bounciness,
                               PhysicMaterialCombine frictionCombine, PhysicMaterialCombine bounceCombine)
    : _dynamicFriction(CheckedFriction(dynamicFriction, "dynamic friction")),
      _staticFriction(CheckedFriction(staticFriction, "static friction")),
      _bounciness(CheckedBounce(bounciness)),
      _frictionCombine(frictionCombine),
      _bounceCombine(bounceCombine) {}

const PhysicMaterial& PhysicMaterial::Default() {
    // Built on the first call and shared by all callers; being const, it cannot be changed through
    // the setters.
    static const PhysicMaterial Material;
    return Material;
}

namespace {
unsigned g_globalRevision = 1;
}

unsigned PhysicMaterial::GlobalRevision() { return g_globalRevision; }

void PhysicMaterial::Edited() {
    // The material's own counter tells which one changed, and the global counter tells whether
    // looking is worthwhile at all. Both must move together, or an edit would go unnoticed by code
    // that checks the global one first.
    ++_revision;
    ++g_globalRevision;
}

void PhysicMaterial::SetDynamicFriction(float v) {
    _dynamicFriction = CheckedFriction(v, "dynamic friction");
    Edited();
}
void PhysicMaterial::SetStaticFriction(float v) {
    _staticFriction = CheckedFriction(v, "static friction");
    Edited();
}
void PhysicMaterial::SetBounciness(float v) {
    _bounciness = CheckedBounce(v);
    Edited();
}
void PhysicMaterial::SetFrictionCombine(PhysicMaterialCombine m) {
    _frictionCombine = m;
    Edited();
}
void PhysicMaterial::SetBounceCombine(PhysicMaterialCombine m) {
    _bounceCombine = m;
    Edited();
}

// Reflection writes the fields directly, past the checks in the constructor and setters, so the
// same ranges are tested again here. Nothing is corrected: the first problem found is put in
// outError and false is returned.
bool PhysicMaterial::OnLoaded(std::string& outError) {
    if (!std::isfinite(_dynamicFriction) || _dynamicFriction < 0 || !std::isfinite(_staticFriction) ||
        _staticFriction < 0) {
        outError = "friction must be a number of 0 or more";
        return false;
    }
    if (!std::isfinite(_bounciness) || _bounciness < 0 || _bounciness > 1) {
        outError = "_bounciness must be in 0..1";
        return false;
    }
    return true;
}

}  // namespace Engine
