/*
 * Turns a camera's settings and its object's transform into view and projection matrices, and
 * converts points between world, viewport and screen with them. Viewport points run from 0 to 1
 * across the target, and screen points are those times the pixel size, so screen conversions go
 * through viewport ones. The pixel size comes from the target texture if there is one, which is
 * how RenderToSprite gets its own size and aspect by swapping the target. RenderSystem does the
 * drawing and keeps the camera list; without it Main returns null and Render false.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

namespace Engine {

// The numbers follow the order of the enumerators in Camera.h, so reordering those changes what
// these names mean.
SANDBOX_ENUM(CameraClearFlags, {"Skybox", 0}, {"SolidColor", 1}, {"Depth", 2}, {"Nothing", 3});

SANDBOX_REGISTER(Camera) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("postProcessing", &Camera::postProcessing);
}

Camera::~Camera() {
    if (_systemIndex >= 0)
        if (RenderSystem* rs = GetWorld().Get<RenderSystem>()) rs->UnregisterCamera(this);
}

void Camera::OnEnable() {
    if (RenderSystem* rs = GetWorld().Get<RenderSystem>()) rs->RegisterCamera(this);
}

void Camera::OnDisable() {
    if (RenderSystem* rs = GetWorld().Get<RenderSystem>()) rs->UnregisterCamera(this);
}

Camera* Camera::Main(const World& world) {
    RenderSystem* rs = world.Get<RenderSystem>();
    if (!rs) return nullptr;
    Camera* fallback = nullptr;
    for (Camera* c : rs->GetCameras()) {
        if (c->GetGameObject()->CompareTag("MainCamera")) return c;
        // Cameras drawing to a texture are passed over as fallback, though a tagged one is
        // returned even with a target.
        if (!fallback && !c->targetTexture) fallback = c;
    }
    return fallback;
}

int Camera::PixelWidth() const { return targetTexture ? targetTexture->Width() : Screen::Width(); }
int Camera::PixelHeight() const { return targetTexture ? targetTexture->Height() : Screen::Height(); }
float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(std::max(1, PixelHeight()));
}

glm::mat4 Camera::WorldToCameraMatrix() const {
    // Rigid part only: a scaled camera object must not scale the view.
    const Transform* t = GetTransform();
    glm::mat4 world = glm::translate(glm::mat4(1.0f), t->Position()) * glm::mat4_cast(t->Rotation());
    return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
    // Keeps near above zero and far beyond near, since equal planes would divide by zero: 0 and 0
    // become 0.00001 and 0.00011.
    float n = std::max(1e-5f, nearClipPlane), f = std::max(n + 1e-4f, farClipPlane);
    if (orthographic) {
        // Size 5 on a 1920 by 1080 target covers 10 units in height and about 17.8 in width.
        float h = orthographicSize, w = h * Aspect();
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)), Aspect(), n, f);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 view = WorldToCameraMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = ProjectionMatrix() * view;
    // Under perspective clip.w is the depth in front of the camera, so it reaches zero in the
    // camera's own plane. Behind the camera it is negative and x and y come out mirrored; a
    // negative z in the result tells callers so.
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    glm::vec2 ndc = glm::vec2(clip) / w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * PixelWidth(), v.y * PixelHeight(), v.z};
}

Ray Camera::ViewportPointToRay(const glm::vec2& vp) const {
    glm::mat4 inv = glm::inverse(ViewProjectionMatrix());
    glm::vec2 ndc = vp * 2.0f - 1.0f;
    // Depth maps to -1 at the near plane and 1 at the far plane, so the two points are the ends of
    // the line of sight. The ray therefore starts on the near plane, not at the camera.
    glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 b = inv * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 pa = glm::vec3(a) / a.w, pb = glm::vec3(b) / b.w;
    Ray r;
    r.origin = pa;
    r.direction = glm::normalize(pb - pa);
    return r;
}

Ray Camera::ScreenPointToRay(const glm::vec2& p) const {
    return ViewportPointToRay({p.x / std::max(1, PixelWidth()), p.y / std::max(1, PixelHeight())});
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& p) const {
    Ray r = ScreenPointToRay({p.x, p.y});
    // Distance measured along the camera's forward axis, not along the ray.
    glm::vec3 fwd = GetTransform()->Forward();
    float along = glm::dot(r.direction, fwd);
    glm::vec3 camPos = GetTransform()->Position();
    if (orthographic) {
        // The ray starts on the near plane; this slides its origin back into the camera's plane so
        // that p.z counts from the camera.
        glm::vec3 onPlane = r.origin - fwd * glm::dot(r.origin - camPos, fwd);
        return onPlane + fwd * p.z;
    }
    // For a ray 60 degrees off the axis along is 0.5, so a depth of 10 takes 20 units of travel.
    return camPos + r.direction * (p.z / std::max(1e-6f, along));
}

bool Camera::Render() {
    RenderSystem* rs = GetWorld().Get<RenderSystem>();
    return rs && rs->RenderCamera(*this);
}

}  // namespace Engine

namespace Engine {

std::shared_ptr<Sprite> Camera::RenderToSprite(int width, int height) {
    auto target = std::make_shared<RenderTexture>(width, height, 24);
    std::shared_ptr<RenderTexture> saved = targetTexture;
    targetTexture = target;
    auto texture = std::make_shared<Texture>(width, height, TextureFormat::RGBA8, false);
    texture->wrapMode = WrapMode::Clamp;
    texture->filterMode = FilterMode::Bilinear;
    texture->name = "icon";
    // If nothing was drawn the read-back is skipped and the texture keeps the pixels it was
    // created with.
    if (Render()) target->ReadPixels(GetWorld(), *texture);
    target->Release(GetWorld());
    targetTexture = std::move(saved);
    return Sprite::Create(texture, glm::vec4(0, 0, static_cast<float>(width), static_cast<float>(height)),
                          glm::vec2(0.5f));
}

}  // namespace Engine
