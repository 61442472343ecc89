/*
 * Gives drawable elements their rectangle, the lookup of their canvas, a default hit test and the
 * step from local rectangle to world corners. OnCreate adds a RectTransform if the object has
 * none.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

SANDBOX_DESCRIBE(Graphic) { t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget); }

void Graphic::OnCreate() {
    if (!GetComponent<RectTransform>()) GetGameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::GetCanvas() const { return GetComponentInParent<Canvas>(); }

bool Graphic::HitLocal(const glm::vec2& l) const {
    const RectTransform* rt = GetRectTransform();
    if (!rt) return false;
    const glm::vec4 r = rt->Rect();
    // The rectangle is x, y, width, height, and its edges count as hits.
    return l.x >= r.x && l.x <= r.x + r.z && l.y >= r.y && l.y <= r.y + r.w;
}

void Graphic::QuadCorners(const glm::vec4& r, glm::vec3 out[4]) const {
    const glm::mat4& m = GetTransform()->LocalToWorldMatrix();
    // Corners run from the minimum corner up the left side, across, and down the right side.
    const glm::vec2 c[4] = {{r.x, r.y}, {r.x, r.y + r.w}, {r.x + r.z, r.y + r.w}, {r.x + r.z, r.y}};
    for (int i = 0; i < 4; ++i) out[i] = glm::vec3(m * glm::vec4(c[i], 0.0f, 1.0f));
}

}  // namespace Engine
