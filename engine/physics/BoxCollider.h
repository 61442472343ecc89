/*
 * A box collider whose size is the full edge length, not half; changes go through the setters so
 * that physics learns of them.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider final : public Collider {
    SANDBOX_REFLECT(BoxCollider);

public:
    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& c);
    const glm::vec3& size() const { return _size; }
    void SetSize(const glm::vec3& s);

    ColliderShape Shape() const override;

private:
    glm::vec3 _center{0};
    glm::vec3 _size{1};
};

}  // namespace Engine
