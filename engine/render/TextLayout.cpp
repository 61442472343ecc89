/*
 * Turns UTF-8 text into positioned glyph rectangles inside a given box, with y growing upwards.
 * LayoutText decodes the text, has LayoutPass split it into lines, and with best fit repeats that
 * pass at smaller sizes until the block fits or the minimum is reached. Only then does it align
 * the lines and emit glyphs, so the last pass's scale and line list are the ones used. Nothing is
 * clipped: text that overflows the box is still emitted.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

#include "engine/render/Font.h"

namespace Engine {

namespace {

// These scripts are written without spaces between words, so LayoutPass may break a line before
// any such character. Hangul syllables and full-width forms count as well.
bool IsCjk(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F);
}

struct Line {
    size_t first, last;  // indices into the code point list, [first, last)
    float width;
};

// Fills the line list greedily and returns the widest line's width. With glyphs 10 wide, no
// kerning and a limit of 40, "aa bb" overflows at the last b, is cut at the space, and gives two
// lines of width 20. Empty text still yields one empty line, as does the end of a text that closes
// with a newline.
float LayoutPass(Font& font, const std::vector<uint32_t>& cps, float scale, float maxWidth, bool wrap,
                 std::vector<Line>& lines) {
    lines.clear();
    size_t start = 0;
    float width = 0.0f, widest = 0.0f;
    size_t lastBreak = SIZE_MAX;
    float widthAtBreak = 0.0f;
    for (size_t i = 0; i < cps.size(); ++i) {
        uint32_t c = cps[i];
        if (c == '\n') {
            lines.push_back({start, i, width});
            widest = std::max(widest, width);
            start = i + 1;
            width = 0.0f;
            lastBreak = SIZE_MAX;
            continue;
        }
        float adv = font.GetGlyph(c).advance * scale;
        if (i > start) adv += font.Kerning(cps[i - 1], c) * scale;
        // Requiring i > start keeps at least one glyph on each line, so a box narrower than a
        // glyph cannot produce endless empty lines.
        if (wrap && maxWidth > 0.0f && width + adv > maxWidth && i > start) {
            // Without a usable break since the line began, the word itself is split before the
            // current glyph.
            size_t cut = lastBreak != SIZE_MAX && lastBreak > start ? lastBreak : i;
            float w = lastBreak != SIZE_MAX && lastBreak > start ? widthAtBreak : width;
            lines.push_back({start, cut, w});
            widest = std::max(widest, w);
            start = cut;
            while (start < cps.size() && cps[start] == ' ') ++start;
            // Re-measure what moved to the new line.
            width = 0.0f;
            for (size_t k = start; k < i; ++k) width += font.GetGlyph(cps[k]).advance * scale;
            lastBreak = SIZE_MAX;
            adv = font.GetGlyph(c).advance * scale;
        }
        if (c == ' ') {
            // The width is noted before the space is added, so a space at the break does not shift
            // centred or right-aligned lines.
            lastBreak = i;
            widthAtBreak = width;
        } else if (IsCjk(c) && i > start) {
            lastBreak = i;
            widthAtBreak = width;
        }
        width += adv;
    }
    lines.push_back({start, cps.size(), width});
    return std::max(widest, width);
}

}  // namespace

TextLayoutResult LayoutText(Font& font, std::string_view utf8, const TextLayoutSettings& s, const glm::vec2& rectMin,
                            const glm::vec2& rectSize, std::vector<LaidGlyph>& outGlyphs) {
    outGlyphs.clear();
    TextLayoutResult result;
    // Kept per thread so that repeated calls reuse the memory. Both lists are cleared before they
    // are filled again.
    static thread_local std::vector<uint32_t> cps;
    static thread_local std::vector<Line> lines;
    cps.clear();
    for (size_t i = 0; i < utf8.size();) {
        uint32_t c = Font::NextCodepoint(utf8, i);
        // Dropping carriage returns makes "\r\n" count as one line break.
        if (c == '\r') continue;
        if (c == '\t') c = ' ';
        cps.push_back(c);
    }
    float size = std::max(1.0f, s.fontSize);
    const float baseLine = font.LineHeight() > 0 ? font.LineHeight() : Font::BaseSize;
    float scale = 0.0f, widest = 0.0f, lineH = 0.0f;
    for (;;) {
        // The font size is the line height in pixels, so size 24 with a base line of 48 gives
        // scale 0.5.
        scale = size / baseLine;
        lineH = baseLine * scale * s.lineSpacing;
        widest = LayoutPass(font, cps, scale, rectSize.x, s.wrap, lines);
        float height = lineH * static_cast<float>(lines.size());
        // Half a pixel of slack absorbs rounding. Each smaller size is wrapped afresh, since it
        // may need fewer lines.
        if (!s.bestFit || size <= s.minSize || (height <= rectSize.y + 0.5f && widest <= rectSize.x + 0.5f)) break;
        // From 20 with a minimum of 17.5 the sizes tried are 20, 19, 18 and 17.5.
        size = std::max(s.minSize, size - 1.0f);
    }
    const float totalH = lineH * static_cast<float>(lines.size());
    // Alignment values run row by row from the top left, three to a row: 5 gives column 2 and row
    // 1, which is right and middle.
    const int col = static_cast<int>(s.alignment) % 3;
    const int row = static_cast<int>(s.alignment) / 3;
    // For the middle row, a box from 0 to 100 and a block 40 high put the top at 70, leaving 30 on
    // either side.
    float top = row == 0   ? rectMin.y + rectSize.y
                : row == 1 ? rectMin.y + (rectSize.y + totalH) * 0.5f
                           : rectMin.y + totalH;
    const float ascent = font.Ascent() * scale;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float x = col == 0   ? rectMin.x
                  : col == 1 ? rectMin.x + (rectSize.x - line.width) * 0.5f
                             : rectMin.x + rectSize.x - line.width;
        // The last term splits extra line spacing evenly above and below: at size 24 and spacing
        // 1.5 a line takes 36, so the text sits 6 lower.
        const float baseline = top - ascent - lineH * static_cast<float>(li) - (lineH - baseLine * scale) * 0.5f;
        for (size_t i = line.first; i < line.last; ++i) {
            uint32_t c = cps[i];
            if (i > line.first) x += font.Kerning(cps[i - 1], c) * scale;
            const Glyph& g = font.GetGlyph(c);
            // Glyphs with no width, such as a space in most fonts, emit no rectangle but still
            // move x on.
            if (g.size.x > 0.0f) {
                LaidGlyph lg;
                lg.min = {x + g.offset.x * scale, baseline + g.offset.y * scale};
                lg.max = lg.min + g.size * scale;
                lg.uv = g.uv;
                outGlyphs.push_back(lg);
            }
            x += g.advance * scale;
        }
    }
    result.size = {widest, totalH};
    result.fontSize = size;
    result.lines = static_cast<int>(lines.size());
    return result;
}

}  // namespace Engine
