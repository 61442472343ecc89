/*
 * A sphere-shaped Collider whose getters give read access only, so callers change centre or radius
 * through setters that also announce the change.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider final : public Collider {
    SANDBOX_REFLECT(SphereCollider);

public:
    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& c);
    float Radius() const { return _radius; }
    void SetRadius(float r);

    ColliderShape Shape() const override;

private:
    glm::vec3 _center{0};
    float _radius = 0.5f;
};

}  // namespace Engine
