#pragma once
// A sprite (or a plain colour) in a rectangle: simple, nine-sliced, or filled by a fraction
// from an origin (health bars, progress rings).
#include <memory>

#include "engine/render/RenderFieldTraits.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace Engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
namespace FillOrigin {
inline constexpr int Left = 0, Right = 1;
inline constexpr int Bottom = 0, Top = 1;
inline constexpr int RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3;
}  // namespace FillOrigin

class Image : public Graphic {
    SANDBOX_REFLECT(Image);

public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Shown clamped to 0..1.
    float fillAmount = 1.0f;
    bool preserveAspect = false;

    void SetNativeSize();
    float DisplayedFill() const { return fillAmount < 0.0f ? 0.0f : (fillAmount > 1.0f ? 1.0f : fillAmount); }

    void Populate(UIDrawList& list, const GraphicContext& context) override;
    bool HitLocal(const glm::vec2& local) const override;

private:
    glm::vec4 DrawRect() const;
    void AddRect(UIDrawList& list, const glm::vec4& r, const glm::vec4& uv, const glm::vec4& col,
                 const GraphicContext& c) const;
};

}  // namespace Engine
