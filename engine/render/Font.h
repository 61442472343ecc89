#pragma once
// TrueType fonts rendered as signed-distance glyphs into one atlas, so text stays crisp at
// any size and outlines cost nothing. Faces form a fallback chain: the default font uses
// DejaVu Sans for Latin and Cyrillic and WenQuanYi Micro Hei for CJK. Glyphs are added on
// first use; Prewarm adds a whole string up front (the content's CJK texts at start-up).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace Engine {

struct Glyph {
    float advance = 0.0f;    // in base-size pixels
    glm::vec2 offset{0.0f};  // bottom-left of the quad from the pen on the baseline (y up)
    glm::vec2 size{0.0f};    // quad size in base-size pixels (zero for spaces)
    glm::vec4 uv{0.0f};      // u0, v0, u1, v1 in the atlas
    bool found = false;      // some face has the character
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Latin/Cyrillic then CJK system fonts, found through fontconfig (DejaVu Sans, then
    // WenQuanYi Micro Hei); logs an error naming the missing package once and returns a font
    // that draws nothing when neither can be found.
    static std::shared_ptr<Font> Default();
    // The font file fontconfig picks for `family` (or, when it is not installed, the closest
    // font for the language `lang`); empty with `outError` when the pick lacks `probe`, a
    // character the face is wanted for.
    static std::string FindSystemFont(const char* family, const char* lang, uint32_t probe, std::string& outError);
    // Faces in fallback order. Null with `outError` when no face could be read.
    static std::shared_ptr<Font> Load(const std::vector<std::string>& paths, std::string& outError);

    static constexpr float BaseSize = 42.0f;  // pixel height glyphs are rasterised at
    static constexpr int Padding = 6;         // distance-field margin in atlas pixels

    const Glyph& GetGlyph(uint32_t codepoint);
    float Kerning(uint32_t a, uint32_t b) const;
    float Ascent() const { return _ascent; }    // base-size pixels above the baseline
    float Descent() const { return _descent; }  // below the baseline (negative)
    float LineHeight() const { return _ascent - _descent + _lineGap; }
    bool HasCharacter(uint32_t codepoint) const;
    void Prewarm(std::string_view utf8);
    // Adds every non-ASCII character found in the content's text files (levels, templates,
    // locale tables), so the first frame that shows them does not rasterise glyphs.
    int PrewarmContent();
    const std::shared_ptr<Texture>& Atlas() const { return _atlas; }
    int FaceCount() const { return static_cast<int>(_faces.size()); }

    // Decodes one UTF-8 code point at `i` and advances it; malformed bytes give U+FFFD.
    static uint32_t NextCodepoint(std::string_view text, size_t& i);

private:
    struct Face;
    Font() = default;
    int FaceFor(uint32_t codepoint) const;

    std::vector<std::unique_ptr<Face>> _faces;
    std::unordered_map<uint32_t, Glyph> _glyphs;
    std::shared_ptr<Texture> _atlas;
    int _penX = 1, _penY = 1, _rowHeight = 0;
    bool _atlasFullReported = false;
    float _ascent = 0.0f, _descent = 0.0f, _lineGap = 0.0f;
};

}  // namespace Engine
