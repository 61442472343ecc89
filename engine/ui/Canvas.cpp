#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace Engine {

SANDBOX_ENUM(CanvasRenderMode, {"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2});
SANDBOX_ENUM(CanvasScaleMode, {"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1});

SANDBOX_REGISTER(Canvas) {
    t.Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("constantScaleFactor", &Canvas::constantScaleFactor);
}

Canvas::~Canvas() {
    if (_systemIndex >= 0)
        if (UISystem* ui = UISystem::Current()) ui->UnregisterCanvas(this);
}

void Canvas::OnCreate() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    if (UISystem* ui = UISystem::Current()) ui->RegisterCanvas(this);
}

void Canvas::OnDisable() {
    if (UISystem* ui = UISystem::Current()) ui->UnregisterCanvas(this);
    _drawList.Clear();
}

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform()->parent(); p; p = p->parent())
        if (Canvas* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

Camera* Canvas::eventCamera() const {
    if (renderMode == CanvasRenderMode::ScreenSpaceOverlay) return nullptr;
    if (Camera* c = worldCamera.Get()) return c;
    return renderMode == CanvasRenderMode::WorldSpace ? Camera::main() : nullptr;
}

float Canvas::ComputeScaleFactor(const glm::vec2& screen) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return std::max(0.01f, constantScaleFactor);
    const float lw = std::log2(std::max(1.0f, screen.x) / std::max(1.0f, referenceResolution.x));
    const float lh = std::log2(std::max(1.0f, screen.y) / std::max(1.0f, referenceResolution.y));
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(lw + (lh - lw) * m);
}

namespace {
void LayoutChildren(Transform* t) {
    for (Transform* c : t->children()) {
        GameObject* go = c->gameObject();
        if (!go->activeSelf()) continue;
        if (RectTransform* rt = go->GetComponent<RectTransform>()) rt->UpdateLayout();
        LayoutChildren(c);
    }
}
}  // namespace

void Canvas::UpdateLayout() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    if (renderMode != CanvasRenderMode::WorldSpace && isRootCanvas()) {
        const glm::vec2 screen = Screen::size();
        _scaleFactor = ComputeScaleFactor(screen);
        rt->anchorMin = rt->anchorMax = glm::vec2(0.0f);
        rt->pivot = glm::vec2(0.5f);
        rt->sizeDelta = screen / _scaleFactor;
        Transform* t = transform();
        const glm::vec3 pos(screen * 0.5f, 0.0f);
        if (t->position() != pos) t->SetPosition(pos);
        if (t->localScale() != glm::vec3(_scaleFactor)) t->SetLocalScale(glm::vec3(_scaleFactor));
        if (t->rotation() != glm::quat(1, 0, 0, 0)) t->SetRotation(glm::quat(1, 0, 0, 0));
    } else {
        _scaleFactor = 1.0f;
    }
    LayoutChildren(transform());
}

}  // namespace Engine
