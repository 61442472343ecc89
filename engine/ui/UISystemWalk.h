/*
 * Walks a canvas's transforms depth first, parents before children, and hands each enabled graphic
 * to the visitor. State is passed by value, so group and mask changes reach descendants but not
 * siblings. Depth is shared by reference and numbers graphics in visiting order.
 */
#pragma once
// The canvas walk shared by drawing and hit testing (included by UISystem.h).
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine::detail {

struct WalkState {
    float alpha = 1.0f;
    bool blocks = true;
    // Min x, min y, max x, max y; a max x below min x means no clipping.
    glm::vec4 clip{0, 0, -1, -1};
};

inline glm::vec4 IntersectClip(const glm::vec4& a, const glm::vec4& b) {
    if (a.z < a.x) return b;
    if (b.z < b.x) return a;
    glm::vec4 r(std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w));
    // Disjoint rectangles must end up empty, not inverted, which would read as unclipped: x ranges
    // 0..10 and 20..30 give 20..10, stored as 20..20.
    if (r.z < r.x) r.z = r.x;
    if (r.w < r.y) r.w = r.y;
    return r;
}

template <class F>
void Walk(Transform* t, WalkState state, int& depth, bool worldSpace, F& visit) {
    GameObject* go = t->GetGameObject();
    if (!go->ActiveInHierarchy()) return;
    if (const CanvasGroup* g = go->GetComponent<CanvasGroup>(); g && g->Enabled()) {
        // Ignoring parents resets alpha only; a parent that blocks no raycasts still wins below.
        state.alpha = g->ignoreParentGroups ? g->alpha : state.alpha * g->alpha;
        state.blocks = state.blocks && g->blocksRaycasts;
    }
    if (!worldSpace)
        if (const RectMask2D* m = go->GetComponent<RectMask2D>(); m && m->Enabled())
            if (const RectTransform* rt = go->GetComponent<RectTransform>()) {
                glm::vec3 c[4];
                rt->GetWorldCorners(c);
                // Opposite corners are sorted, so a mirrored rectangle still gives ordered bounds.
                glm::vec4 r(std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
                            std::max(c[0].y, c[2].y));
                state.clip = IntersectClip(state.clip, r);
            }
    for (Component* comp : go->Components())
        if (auto* g = dynamic_cast<Graphic*>(comp); g && g->Enabled()) {
            GraphicContext ctx;
            ctx.alpha = state.alpha;
            ctx.clip = state.clip;
            ctx.worldSpace = worldSpace;
            visit(*g, ctx, state.blocks, depth++);
        }
    for (Transform* c : t->Children()) Walk(c, state, depth, worldSpace, visit);
}

}  // namespace Engine::detail

namespace Engine {

template <class F>
void ForEachGraphic(const Canvas& canvas, F&& visit) {
    int depth = 0;
    detail::WalkState s;
    detail::Walk(canvas.GetTransform(), s, depth, canvas.IsWorldSpace(), visit);
}

}  // namespace Engine
