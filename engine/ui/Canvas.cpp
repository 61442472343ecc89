/*
 * Fits a canvas to the screen, lays out its hierarchy from the top down, and keeps it registered
 * with the UISystem while enabled. For a root screen-space canvas, UpdateLayout sets scale and
 * size first, since LayoutChildren hands the canvas size down as the basis for the next level.
 * Other canvases keep their own rectangle and a scale factor of 1.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace Engine {

SANDBOX_DESCRIBE(Canvas) {
    t.Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("constantScaleFactor", &Canvas::constantScaleFactor);
}

Canvas::~Canvas() {
    // The index starts at -1, so a canvas that was never given one skips the World lookup here.
    if (_systemIndex >= 0)
        if (UISystem* ui = GetWorld().Get<UISystem>()) ui->UnregisterCanvas(this);
}

void Canvas::OnCreate() {
    if (!GetComponent<RectTransform>()) GetGameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    if (UISystem* ui = GetWorld().Get<UISystem>()) ui->RegisterCanvas(this);
}

void Canvas::OnDisable() {
    if (UISystem* ui = GetWorld().Get<UISystem>()) ui->UnregisterCanvas(this);
    _drawList.Clear();
}

// A disabled canvas above does not count, so switching off an outer canvas can make a nested one a
// root that sizes itself to the screen.
bool Canvas::IsRootCanvas() const {
    for (Transform* p = GetTransform()->Parent(); p; p = p->Parent())
        if (Canvas* c = p->GetGameObject()->GetComponent<Canvas>(); c && c->Enabled()) return false;
    return true;
}

RectTransform* Canvas::GetRectTransform() const { return GetComponent<RectTransform>(); }

// Null for an overlay even when worldCamera is set. Only world space falls back to the main
// camera; a ScreenSpaceCamera canvas without a camera also gets null.
Camera* Canvas::EventCamera() const {
    if (renderMode == CanvasRenderMode::ScreenSpaceOverlay) return nullptr;
    if (Camera* c = worldCamera.Get()) return c;
    return renderMode == CanvasRenderMode::WorldSpace ? Camera::Main(GetWorld()) : nullptr;
}

float Canvas::ComputeScaleFactor(const glm::vec2& screen) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return std::max(0.01f, constantScaleFactor);
    // Blending logarithms makes doubling one axis and halving the other cancel out at a match of
    // 0.5. A 3840x1080 screen against 1920x1080 gives lw = 1 and lh = 0, so the factor is 2^0.5,
    // about 1.41. The lower bound of 1 keeps zero sizes out of the division and the logarithm.
    const float lw = std::log2(std::max(1.0f, screen.x) / std::max(1.0f, referenceResolution.x));
    const float lh = std::log2(std::max(1.0f, screen.y) / std::max(1.0f, referenceResolution.y));
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(lw + (lh - lw) * m);
}

namespace {
// Top-down, each element laid out in the rectangle just computed for its parent.
void LayoutChildren(Transform* t, const RectTransform* parent, const glm::vec2& parentSize) {
    for (Transform* c : t->Children()) {
        GameObject* go = c->GetGameObject();
        // Skipping an inactive child skips its whole subtree, whose rectangles keep their last
        // layout.
        if (!go->ActiveSelf()) continue;
        // A child without a RectTransform breaks the chain: elements below it are laid out against
        // no parent and a zero size.
        if (RectTransform* rt = go->GetComponent<RectTransform>())
            LayoutChildren(c, rt, rt->UpdateLayout(parent, parentSize));
        else LayoutChildren(c, nullptr, glm::vec2(0.0f));
    }
}
}  // namespace

void Canvas::UpdateLayout() {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    if (renderMode != CanvasRenderMode::WorldSpace && IsRootCanvas()) {
        const glm::vec2 screen = Screen::size();
        _scaleFactor = ComputeScaleFactor(screen);
        rt->anchorMin = rt->anchorMax = glm::vec2(0.0f);
        rt->pivot = glm::vec2(0.5f);
        // Size times scale gives the screen again: at 3840x2160 with a factor of 2, the canvas is
        // 1920x1080 units.
        rt->sizeDelta = screen / _scaleFactor;
        Transform* t = GetTransform();
        const glm::vec3 pos(screen * 0.5f, 0.0f);
        // This runs every frame, so the transform is written only where a value differs.
        if (t->Position() != pos) t->SetPosition(pos);
        if (t->LocalScale() != glm::vec3(_scaleFactor)) t->SetLocalScale(glm::vec3(_scaleFactor));
        if (t->Rotation() != glm::quat(1, 0, 0, 0)) t->SetRotation(glm::quat(1, 0, 0, 0));
    } else {
        _scaleFactor = 1.0f;
    }
    LayoutChildren(GetTransform(), rt, rt->size());
}

}  // namespace Engine
