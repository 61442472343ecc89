#pragma once
// Layout of a UI element inside its parent's rectangle: anchors (fractions of the parent),
// pivot (fraction of itself), size delta and anchored position, as UI designers know them.
// The element's Transform stays the one truth for position, rotation and scale: layout writes
// the local position from the anchored position, and a position set on the Transform (a
// look-pad knob following the finger) is read back into the anchored position.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Ray.h"

namespace Engine {

class Camera;

class RectTransform : public Component {
    SANDBOX_REFLECT(RectTransform);

public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f};

    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(const glm::vec2& p);
    // Local rectangle (x, y of the lower-left corner relative to the pivot; width, height).
    glm::vec4 Rect() const;
    glm::vec2 size() const { return {Rect().z, Rect().w}; }
    // Sets the size along one axis (0 = x, 1 = y) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // World corners in order bottom-left, top-left, top-right, bottom-right. For a screen-space
    // canvas world units are screen pixels.
    void GetWorldCorners(glm::vec3 outCorners[4]) const;
    RectTransform* ParentRect() const;

    // Recomputes this element from its parent (the UI does this for every canvas each frame).
    void UpdateLayout();
    // The same, with the parent's rectangle and size already at hand: the canvas lays its tree
    // out top-down and hands each element what it just computed for the parent, instead of
    // every element climbing to the canvas for its parent's size. Returns this element's size.
    glm::vec2 UpdateLayout(const RectTransform* parent, const glm::vec2& parentSize);

    // A screen point in this rectangle's local space (its plane for world-space canvases).
    // `camera` null means a screen-space canvas. False when the ray misses the plane.
    bool ScreenPointToLocalPoint(const glm::vec2& screenPoint, const Camera* camera, glm::vec2& outLocal) const;
    bool ContainsScreenPoint(const glm::vec2& screenPoint, const Camera* camera) const;

private:
    glm::vec2 ParentSize() const;
    glm::vec2 AnchorReference(const glm::vec2& parentSize, const glm::vec2& parentPivot) const;

    glm::vec2 _anchoredPosition{0.0f};
    glm::vec3 _lastWritten{0.0f};
    bool _written = false;
};

}  // namespace Engine
