#pragma once
// A view into the scene. Screen points are pixels with the origin at the bottom-left corner
// of the target (the window, or the camera's render texture); z of a screen point is the
// distance in front of the camera in world units.
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"

namespace Engine {

class World;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Behaviour {
    SANDBOX_REFLECT(Camera);

public:
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 500.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units
    uint32_t cullingMask = 0xFFFFFFFFu;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Color(0.19f, 0.3f, 0.47f, 1.0f);
    float depth = 0.0f;  // cameras draw in increasing depth
    bool postProcessing = true;
    std::shared_ptr<RenderTexture> targetTexture;

    // `world`'s enabled camera tagged "MainCamera"; else its first enabled camera drawing to the screen.
    static Camera* Main(const World& world);

    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    glm::mat4 WorldToCameraMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

    Ray ScreenPointToRay(const glm::vec2& screenPoint) const;
    Ray ViewportPointToRay(const glm::vec2& viewportPoint) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    // `screenPoint.z` is the distance in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const;

    // Draws the camera once now (into its target texture, or the screen). Works while the
    // camera is switched off, as icon rendering needs. False headless.
    bool Render();
    // Renders once into a new `width` x `height` target (24-bit depth) and reads it back into a
    // new texture (no mipmaps) and a sprite over all of it, pivot at the centre: the icon
    // path. The camera's own target is restored. Headless the sprite is transparent.
    std::shared_ptr<Sprite> RenderToSprite(int width, int height);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    int _systemIndex = -1;
};

}  // namespace Engine
