#pragma once
// Surface response of a collider: friction and bounciness and how two surfaces combine them.
// An asset ("physics/ice.json": {"_dynamicFriction": 0.05, ...}) or made in code.
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {

// Of two colliders the higher mode wins: Average < Minimum < Multiply < Maximum.
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

class PhysicMaterial : public Asset {
    SANDBOX_REFLECT(PhysicMaterial);

public:
    PhysicMaterial() = default;
    PhysicMaterial(float dynamicFriction, float staticFriction, float bounciness,
                   PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average,
                   PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average);

    // The engine default: friction 0.6, no bounce, averaged.
    static const PhysicMaterial& Default();

    float DynamicFriction() const { return _dynamicFriction; }
    float StaticFriction() const { return _staticFriction; }
    float Bounciness() const { return _bounciness; }
    PhysicMaterialCombine FrictionCombine() const { return _frictionCombine; }
    PhysicMaterialCombine BounceCombine() const { return _bounceCombine; }
    void SetDynamicFriction(float v);
    void SetStaticFriction(float v);
    void SetBounciness(float v);
    void SetFrictionCombine(PhysicMaterialCombine m);
    void SetBounceCombine(PhysicMaterialCombine m);

    // Colliders compare it to notice edits of a shared material.
    unsigned Revision() const { return _revision; }
    // Bumped by every edit of any material, so physics worlds look at materials only after one.
    static unsigned GlobalRevision();

    bool OnLoaded(std::string& outError) override;

private:
    void Edited();

    float _dynamicFriction = 0.6f;
    float _staticFriction = 0.6f;
    float _bounciness = 0.0f;
    PhysicMaterialCombine _frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine _bounceCombine = PhysicMaterialCombine::Average;
    unsigned _revision = 1;
};

}  // namespace Engine
