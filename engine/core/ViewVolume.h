#pragma once
// Where the player looks from: the main camera's frustum as of the last frame. The renderer
// publishes it every frame (headless too, where nothing is drawn but the camera still moves), so
// systems below the renderer can skip work for what nobody sees without knowing what a camera is.
#include <array>

#include <glm/glm.hpp>

namespace Engine {

class ViewVolume {
public:
    // From the camera's view-projection matrix (OpenGL clip space) and its position.
    void Set(const glm::mat4& viewProjection, const glm::vec3& eye);
    void Clear() { _valid = false; }

    // False until a camera was seen; everything counts as seen then.
    bool Valid() const { return _valid; }
    const glm::vec3& Eye() const { return _eye; }
    bool SeesSphere(const glm::vec3& centre, float radius) const;
    float DistanceSquaredTo(const glm::vec3& point) const;

private:
    // Inward planes: dot(xyz, p) + w >= 0 inside; left, right, bottom, top, near, far.
    std::array<glm::vec4, 6> _planes{};
    glm::vec3 _eye{0.0f};
    bool _valid = false;
};

}  // namespace Engine
