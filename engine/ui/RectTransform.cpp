/*
 * Places UI elements within their parents and maps screen points back onto them. AnchorReference
 * finds the point in the parent's space that the anchored position is measured from; UpdateLayout
 * adds the two and writes the sum to the Transform. _written and _lastWritten remember that write,
 * which lets both UpdateLayout and AnchoredPosition notice a position set from elsewhere. Sizes
 * are not stored: Rect derives them from the parent's size on each call, climbing until a parent
 * has no RectTransform.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace Engine {

SANDBOX_DESCRIBE(RectTransform) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchoredPosition", &RectTransform::_anchoredPosition);
}

RectTransform* RectTransform::ParentRect() const {
    Transform* p = GetTransform()->Parent();
    return p ? p->GetGameObject()->GetComponent<RectTransform>() : nullptr;
}

// Without a parent rectangle the size is zero, so AnchorReference yields the origin whatever the
// anchors are, and Rect falls back to sizeDelta alone.
glm::vec2 RectTransform::ParentSize() const {
    RectTransform* p = ParentRect();
    return p ? p->size() : glm::vec2(0.0f);
}

// With stretched anchors the reference is the point between them that matches this element's own
// pivot. For a 200x100 parent with a centred pivot, parentMin is (-100, -50); both anchors at (1,
// 1) then give (100, 50), the top-right corner.
glm::vec2 RectTransform::AnchorReference(const glm::vec2& parentSize, const glm::vec2& parentPivot) const {
    const glm::vec2 parentMin = -parentPivot * parentSize;
    const glm::vec2 anchorAtPivot = anchorMin + (anchorMax - anchorMin) * pivot;
    return parentMin + parentSize * anchorAtPivot;
}

glm::vec2 RectTransform::AnchoredPosition() const {
    const glm::vec3 local = GetTransform()->LocalPosition();
    // The Transform was moved after the last layout, so the answer comes from its position.
    // Nothing is stored here; the next UpdateLayout takes the move over.
    if (_written && local != _lastWritten) {
        RectTransform* p = ParentRect();
        glm::vec2 ref = AnchorReference(ParentSize(), p ? p->pivot : glm::vec2(0.5f));
        return glm::vec2(local) - ref;
    }
    return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(const glm::vec2& p) {
    _anchoredPosition = p;
    // Makes UpdateLayout skip its read-back, which could otherwise replace the new value with a
    // position set on the Transform.
    _written = false;
    UpdateLayout();
}

glm::vec4 RectTransform::Rect() const {
    // A parent 200 wide, anchors 0 to 1 and a sizeDelta of -20 give a width of 180; with a pivot
    // of 0.5 the left edge is at -90.
    const glm::vec2 s = ParentSize() * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const glm::vec2 parent = ParentSize();
    const int a = axis == 0 ? 0 : 1;
    // Rect's formula solved for sizeDelta: a size of 120 in a parent 200 wide with anchors 0.25 to
    // 0.75 needs 120 - 100 = 20.
    sizeDelta[a] = size - parent[a] * (anchorMax[a] - anchorMin[a]);
}

void RectTransform::UpdateLayout() {
    RectTransform* p = ParentRect();
    UpdateLayout(p, p ? p->size() : glm::vec2(0.0f));
}

glm::vec2 RectTransform::UpdateLayout(const RectTransform* p, const glm::vec2& parentSize) {
    Transform* t = GetTransform();
    glm::vec3 local = t->LocalPosition();
    const glm::vec2 ref = AnchorReference(parentSize, p ? p->pivot : glm::vec2(0.5f));
    // Someone moved the Transform since the last layout: that position wins.
    if (_written && local != _lastWritten) _anchoredPosition = glm::vec2(local) - ref;
    glm::vec3 target(ref + _anchoredPosition, local.z);
    if (target != local) t->SetLocalPosition(target);
    _lastWritten = target;
    _written = true;
    return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

void RectTransform::GetWorldCorners(glm::vec3 out[4]) const {
    const glm::vec4 r = Rect();
    const glm::mat4& m = GetTransform()->LocalToWorldMatrix();
    const glm::vec2 c[4] = {{r.x, r.y}, {r.x, r.y + r.w}, {r.x + r.z, r.y + r.w}, {r.x + r.z, r.y}};
    for (int i = 0; i < 4; ++i) out[i] = glm::vec3(m * glm::vec4(c[i], 0.0f, 1.0f));
}

bool RectTransform::ScreenPointToLocalPoint(const glm::vec2& screen, const Camera* camera, glm::vec2& outLocal) const {
    const glm::mat4& m = GetTransform()->LocalToWorldMatrix();
    if (!camera) {
        // World units are pixels here, so the screen point serves directly as a world point.
        glm::vec3 l = glm::vec3(glm::inverse(m) * glm::vec4(screen, 0.0f, 1.0f));
        outLocal = glm::vec2(l);
        return true;
    }
    Ray ray = camera->ScreenPointToRay(screen);
    const glm::vec3 origin(m[3]);
    // The matrix's third column is the element's z axis, the normal of its plane. A ray nearly
    // parallel to that plane, or one that meets it behind its origin, counts as a miss.
    const glm::vec3 normal = glm::normalize(glm::vec3(m[2]));
    float denom = glm::dot(normal, ray.direction);
    if (std::abs(denom) < 1e-6f) return false;
    float t = glm::dot(origin - ray.origin, normal) / denom;
    if (t < 0.0f) return false;
    glm::vec3 hit = ray.GetPoint(t);
    outLocal = glm::vec2(glm::inverse(m) * glm::vec4(hit, 1.0f));
    return true;
}

bool RectTransform::ContainsScreenPoint(const glm::vec2& screen, const Camera* camera) const {
    glm::vec2 l;
    if (!ScreenPointToLocalPoint(screen, camera, l)) return false;
    const glm::vec4 r = Rect();
    return l.x >= r.x && l.x <= r.x + r.z && l.y >= r.y && l.y <= r.y + r.w;
}

}  // namespace Engine
