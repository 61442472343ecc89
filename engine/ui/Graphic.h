#pragma once
// Base of everything a canvas draws (images, texts). The canvas walks its hierarchy in order
// and asks each enabled graphic for its geometry; later siblings draw on top.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/UIDrawList.h"

namespace Engine {

class Canvas;
class RectTransform;

struct GraphicContext {
    float alpha = 1.0f;            // product of the canvas groups above
    glm::vec4 clip{0, 0, -1, -1};  // screen clip rectangle (none when z < x)
    bool worldSpace = false;
};

class Graphic : public Behaviour {
    SANDBOX_REFLECT(Graphic);

public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Multiplies `color` when drawn; buttons tint their graphic through it, so game code that
    // sets the colour and a button's pressed look never overwrite each other.
    Color tint = Color::White();

    RectTransform* GetRectTransform() const;
    Canvas* GetCanvas() const;
    // Adds this graphic's triangles.
    virtual void Populate(UIDrawList& list, const GraphicContext& context) = 0;
    // Whether a local point (in the rectangle's space) counts as a hit; images with a fill
    // only answer over the filled part.
    virtual bool HitLocal(const glm::vec2& local) const;

    // Draw order in the canvas from the last layout (higher is on top).
    int Depth() const { return _depth; }

    void CrossFadeColor(const Color& target) { color = target; }

    void OnCreate() override;

protected:
    void QuadCorners(const glm::vec4& localRect, glm::vec3 outCorners[4]) const;

private:
    friend class UISystem;
    int _depth = -1;
};

}  // namespace Engine
