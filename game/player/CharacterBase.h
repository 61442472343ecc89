#pragma once
// Common ground of the physics-driven player bodies: gravity, the ground probe, the capsule
// and its two friction materials.
#include <memory>

#include "engine/core/Core.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

class CharacterBase : public Engine::Behaviour {
    SANDBOX_REFLECT(CharacterBase);

public:
    // Signed angle in degrees around the body's up axis from its forward to the direction.
    float GetAngleFromForward(const glm::vec3& worldDirection) const;

    Engine::Ref<Engine::Transform> gravityTarget;
    float airborneThreshold = 0.6f;
    float slopeStartAngle = 50.0f;
    float slopeEndAngle = 85.0f;
    float spherecastRadius = 0.1f;
    Engine::LayerMask groundLayers = Engine::LayerMask::Everything();

    Engine::Rigidbody* Body() const { return _body; }

    void OnStart() override;

protected:
    virtual Engine::RaycastHit GetSpherecastHit();
    glm::vec3 GetGravity() const;
    void ScaleCapsule(float mlp);
    glm::vec3 Up() const;

    Engine::Rigidbody* _body = nullptr;
    Engine::CapsuleCollider* _capsule = nullptr;
    float _originalHeight = 2.0f;
    glm::vec3 _originalCenter{0};
    std::shared_ptr<Engine::PhysicMaterial> _zeroFrictionMaterial;
    std::shared_ptr<Engine::PhysicMaterial> _highFrictionMaterial;
};
