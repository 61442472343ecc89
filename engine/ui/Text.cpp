/*
 * Lays a string out into glyph boxes and draws them as textured quads. Populate and Glyphs both go
 * through Relayout, which refills _glyphs only when an input it compares has changed. The boxes
 * are in the element's local space, so moving, turning or scaling the Transform needs no new
 * layout: Populate applies the current matrix on each draw.
 */
#include "engine/ui/Text.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

SANDBOX_DESCRIBE(Text) {
    t.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("bestFit", &Text::bestFit)
        .Field("minSize", &Text::minSize)
        .Field("outline", &Text::outline)
        .Field("outlineColor", &Text::outlineColor);
}

// UISystem skips graphics with raycastTarget off, so a label does not take the pointer from what
// lies beneath it.
Text::Text() { raycastTarget = false; }

Font& Text::ActiveFont() const { return font ? *font : *Font::Default(); }

void Text::Relayout() {
    const RectTransform* rt = GetRectTransform();
    const glm::vec4 r = rt ? rt->Rect() : glm::vec4(0.0f);
    // The _laid fields hold the inputs of the last layout. _laidSize starts at -1, which matches
    // no positive font size, so the first call lays out.
    if (_laidText == text && _laidRect == r && _laidSize == fontSize && _laidAlign == static_cast<int>(alignment) &&
        _laidWrap == wrap && _laidSpacing == lineSpacing && _laidBestFit == bestFit)
        return;
    TextLayoutSettings s;
    s.fontSize = fontSize;
    s.alignment = alignment;
    s.wrap = wrap;
    s.lineSpacing = lineSpacing;
    s.bestFit = bestFit;
    s.minSize = minSize;
    LayoutText(ActiveFont(), text, s, {r.x, r.y}, {r.z, r.w}, _glyphs);
    _laidText = text;
    _laidRect = r;
    _laidSize = fontSize;
    _laidAlign = static_cast<int>(alignment);
    _laidWrap = wrap;
    _laidSpacing = lineSpacing;
    _laidBestFit = bestFit;
}

const std::vector<LaidGlyph>& Text::Glyphs() {
    Relayout();
    return _glyphs;
}

// Measures in a box so large that it sets no practical limit, and into a scratch list, so the
// glyphs kept for drawing stay untouched.
glm::vec2 Text::PreferredSize() {
    TextLayoutSettings s;
    s.fontSize = fontSize;
    s.wrap = false;
    s.lineSpacing = lineSpacing;
    std::vector<LaidGlyph> scratch;
    return LayoutText(ActiveFont(), text, s, {0, 0}, {1e6f, 1e6f}, scratch).size;
}

void Text::Populate(UIDrawList& list, const GraphicContext& c) {
    if (text.empty()) return;
    Relayout();
    const Color tinted = color * tint;
    const glm::vec4 col(tinted.r, tinted.g, tinted.b, tinted.a * c.alpha);
    // Fully transparent text returns here and draws no outline either.
    if (col.a <= 0.0f) return;
    const Texture* atlas = ActiveFont().Atlas().get();
    const glm::mat4& m = GetTransform()->LocalToWorldMatrix();
    auto emit = [&](const glm::vec2& offset, const glm::vec4& colour) {
        for (const LaidGlyph& g : _glyphs) {
            const glm::vec2 a = g.min + offset, b = g.max + offset;
            const glm::vec3 corners[4] = {
                glm::vec3(m * glm::vec4(a.x, a.y, 0, 1)), glm::vec3(m * glm::vec4(a.x, b.y, 0, 1)),
                glm::vec3(m * glm::vec4(b.x, b.y, 0, 1)), glm::vec3(m * glm::vec4(b.x, a.y, 0, 1))};
            list.AddQuad(corners, g.uv, colour, atlas, UIBatchKind::Text, c.clip);
        }
    };
    // The outline is four copies of the text shifted along the axes, emitted before the text so
    // that it lies on top. With an outline, ten glyphs therefore cost fifty quads.
    if (outline > 0.0f) {
        const glm::vec4 oc(outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * c.alpha);
        for (glm::vec2 d : {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0, -1)})
            emit(d * outline, oc);
    }
    emit({0.0f, 0.0f}, col);
}

}  // namespace Engine
