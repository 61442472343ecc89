#pragma once
// Lays a UTF-8 string out in a rectangle: alignment, word wrap (CJK text may break between
// any two characters), line spacing and best fit. Output quads are in the rectangle's space
// (y up), ready for the UI to transform and draw.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextLayoutSettings {
    float fontSize = 24.0f;  // pixel height of a line
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
    bool bestFit = false;  // shrink down to minSize until the text fits the rectangle
    float minSize = 8.0f;
};

struct LaidGlyph {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec4 uv{0.0f};
};

struct TextLayoutResult {
    glm::vec2 size{0.0f};   // extent of the laid text
    float fontSize = 0.0f;  // size used (after best fit)
    int lines = 0;
};

// Fills `outGlyphs` (cleared first). `rectMin`/`rectSize` describe the box, y up.
TextLayoutResult LayoutText(Font& font, std::string_view utf8, const TextLayoutSettings& settings,
                            const glm::vec2& rectMin, const glm::vec2& rectSize, std::vector<LaidGlyph>& outGlyphs);

}  // namespace Engine
