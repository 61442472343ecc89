#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

// Height is the full length, caps included; a height below twice the radius is a sphere.
// Height, radius and centre may change every step (the crouching player scales its capsule).
class CapsuleCollider final : public Collider {
    SANDBOX_REFLECT(CapsuleCollider);

public:
    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& c);
    float Radius() const { return _radius; }
    void SetRadius(float r);
    float Height() const { return _height; }
    void SetHeight(float h);
    // 0 = X, 1 = Y, 2 = Z.
    int Direction() const { return _direction; }
    void SetDirection(int axis);

    ColliderShape Shape() const override;

private:
    glm::vec3 _center{0};
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace Engine
