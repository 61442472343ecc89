/*
 * Finds font files, reads them and turns characters into distance-field glyphs packed into one
 * atlas texture. A Font holds its faces in fallback order; GetGlyph takes the first face that has
 * the character, renders it at BaseSize and caches the result, so metrics and kerning are in
 * pixels at that size. Default asks fontconfig for the system's files and hands them to Load.
 * Prewarm and PrewarmContent fill the same cache ahead of time, decoding text with NextCodepoint.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <fontconfig/fontconfig.h>
#include <stb_truetype.h>

#include "engine/core/AssetRegistry.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
constexpr int AtlasSize = 2048;

// The faces of the default font, in fallback order: the family the game was drawn with, the
// language fontconfig should look for when that family is not installed, and a character the
// face must have to be of any use.
struct FaceWanted {
    const char* family;
    const char* lang;
    uint32_t probe;
    const char* package;
};
constexpr FaceWanted DefaultFaces[] = {
    {"DejaVu Sans", "en", 'A', "fonts-dejavu-core"},
    {"WenQuanYi Micro Hei", "zh-cn", 0x4E2D, "fonts-wqy-microhei"},
};

}  // namespace

std::string Font::FindSystemFont(const char* family, const char* lang, uint32_t probe, std::string& outError) {
    FcConfig* config = FcConfigGetCurrent();  // loads the system configuration on first use
    if (!config) {
        outError = "fontconfig could not load its configuration";
        return {};
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions have to come before FcFontMatch, which expects the configured rules and
    // defaults to be filled in.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    std::string path;
    FcChar8* file = nullptr;
    FcCharSet* chars = nullptr;
    // fontconfig returns its nearest match even when the family is not installed, so the character
    // set decides whether the font will do.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        const bool covers =
            FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch && FcCharSetHasChar(chars, probe);
        // file points into match, so the path is copied before match is destroyed.
        if (covers) path = reinterpret_cast<const char*>(file);
    }
    if (match) FcPatternDestroy(match);
    if (path.empty()) outError = std::string("no installed font has the characters of ") + family;
    return path;
}

// One font file in memory. info keeps a pointer into data, so data must stay unchanged while the
// face is in use.
struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1.0f;
    std::string path;
};

Font::~Font() = default;

// Decodes the UTF-8 character at i, which must be below s.size(), and moves i past it. Malformed
// input gives 0xFFFD and still moves on by at least one byte, so loops over a text end. The bytes
// E4 B8 AD build up 0x4, then 0x138, then 0x4E2D.
uint32_t Font::NextCodepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // The top bits of the first byte tell how many follow: 110 one, 1110 two, 11110 three. -1
    // marks a byte that cannot start a character.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
    for (int k = 1; k <= extra; ++k) {
        if (i + static_cast<size_t>(k) >= s.size() || (byte(i + static_cast<size_t>(k)) & 0xC0) != 0x80) {
            // Stops at the byte that broke the sequence, which is then read as a start of its own.
            i += static_cast<size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + static_cast<size_t>(k)) & 0x3Fu);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// Null means that no file was usable. outError can also be set on success, when some files were
// left out, so callers have to test the pointer.
std::shared_ptr<Font> Font::Load(const std::vector<std::string>& paths, std::string& outError) {
    std::shared_ptr<Font> font(new Font());
    std::string missing;
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            missing += (missing.empty() ? "" : ", ") + path;
            continue;
        }
        auto face = std::make_unique<Face>();
        face->path = path;
        face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
            missing += (missing.empty() ? "" : ", ") + path + " (not a TrueType font)";
            continue;
        }
        face->scale = stbtt_ScaleForPixelHeight(&face->info, BaseSize);
        // The first face that loads sets the line metrics for the whole font, whichever faces a
        // line then uses.
        if (font->_faces.empty()) {
            int a = 0, d = 0, g = 0;
            stbtt_GetFontVMetrics(&face->info, &a, &d, &g);
            font->_ascent = a * face->scale;
            font->_descent = d * face->scale;
            font->_lineGap = g * face->scale;
        }
        font->_faces.push_back(std::move(face));
    }
    if (font->_faces.empty()) {
        outError = "no font could be read: " + missing;
        return nullptr;
    }
    if (!missing.empty()) outError = "some font faces are missing: " + missing;
    font->_atlas = std::make_shared<Texture>(AtlasSize, AtlasSize, TextureFormat::R8, false);
    font->_atlas->name = "font atlas";
    font->_atlas->filterMode = FilterMode::Bilinear;
    font->_atlas->wrapMode = WrapMode::Clamp;
    // The atlas holds distances, not colours, so its values must reach the shader unconverted.
    font->_atlas->linear = true;
    return font;
}

std::shared_ptr<Font> Font::Default() {
    static std::mutex mutex;
    static std::shared_ptr<Font> font;
    // Held through the whole search, so a second thread waits for the first one's font instead of
    // loading another.
    std::lock_guard lock(mutex);
    if (font) return font;
    std::vector<std::string> files;
    for (const FaceWanted& wanted : DefaultFaces) {
        std::string why;
        std::string file = FindSystemFont(wanted.family, wanted.lang, wanted.probe, why);
        if (file.empty())
            Log::Error("text: {} (the package {} has it; scripts/install-deps installs it)", why, wanted.package);
        // Two families may resolve to one file when only one font is installed.
        else if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(std::move(file));
    }
    std::string error;
    font = files.empty() ? nullptr : Load(files, error);
    if (files.empty()) Log::Error("text: no font found; texts are not drawn");
    else if (!error.empty()) Log::Error("text: {}", error);
    if (!font) {
        // Callers get a font without faces rather than null: its glyphs are blank, while ascent
        // and descent still span one BaseSize.
        font.reset(new Font());
        font->_atlas = std::make_shared<Texture>(1, 1, TextureFormat::R8, false);
        font->_ascent = BaseSize * 0.8f;
        font->_descent = -BaseSize * 0.2f;
    }
    return font;
}

int Font::FaceFor(uint32_t cp) const {
    // Glyph index 0 means that the face lacks the character.
    for (size_t i = 0; i < _faces.size(); ++i)
        if (stbtt_FindGlyphIndex(&_faces[i]->info, static_cast<int>(cp)) != 0) return static_cast<int>(i);
    return -1;
}

bool Font::HasCharacter(uint32_t cp) const { return FaceFor(cp) >= 0; }

const Glyph& Font::GetGlyph(uint32_t cp) {
    if (auto it = _glyphs.find(cp); it != _glyphs.end()) return it->second;
    Glyph g;
    int fi = FaceFor(cp);
    // Leaving out '?' itself ends the recursion when no face has a question mark either.
    if (fi < 0 && cp != '?') {
        // Unknown characters show as a question mark rather than vanishing.
        g = GetGlyph('?');
        g.found = false;
        return _glyphs[cp] = g;
    }
    if (fi < 0) return _glyphs[cp] = g;
    Face& face = *_faces[static_cast<size_t>(fi)];
    int gi = stbtt_FindGlyphIndex(&face.info, static_cast<int>(cp));
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&face.info, gi, &adv, &lsb);
    g.advance = adv * face.scale;
    g.found = true;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // 128 marks the outline, and this scale brings the value down to 0 at Padding pixels outside
    // it.
    const float distScale = 128.0f / Padding;
    unsigned char* sdf = stbtt_GetGlyphSDF(&face.info, face.scale, gi, Padding, 128, distScale, &w, &h, &xoff, &yoff);
    // A space has no bitmap; it keeps its advance and takes no room in the atlas.
    if (sdf && w > 0 && h > 0) {
        // Glyphs are packed in rows, one pixel apart. At _penX 2000 a glyph 50 wide would reach
        // 2051, so it starts a new row below the tallest glyph of this one.
        if (_penX + w + 1 >= AtlasSize) {
            _penX = 1;
            _penY += _rowHeight + 1;
            _rowHeight = 0;
        }
        // Without room the glyph is cached with its advance alone, so the text keeps its spacing.
        if (_penY + h + 1 >= AtlasSize) {
            if (!_atlasFullReported) Log::Warning("text: the glyph atlas is full; further characters are not drawn");
            _atlasFullReported = true;
        } else {
            auto& px = _atlas->Pixels();
            // The bitmap is top row first; the atlas keeps the bottom row first.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    px[static_cast<size_t>(_penY + (h - 1 - y)) * AtlasSize + static_cast<size_t>(_penX + x)] =
                        sdf[static_cast<size_t>(y) * w + x];
            g.uv = {static_cast<float>(_penX) / AtlasSize, static_cast<float>(_penY) / AtlasSize,
                    static_cast<float>(_penX + w) / AtlasSize, static_cast<float>(_penY + h) / AtlasSize};
            g.size = {static_cast<float>(w), static_cast<float>(h)};
            // yoff runs down from the baseline to the top edge, the offset up to the bottom edge:
            // yoff -30 and height 40 give -10, ten pixels below the baseline.
            g.offset = {static_cast<float>(xoff), static_cast<float>(-(yoff + h))};
            _penX += w + 1;
            _rowHeight = std::max(_rowHeight, h);
            _atlas->Apply();
        }
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    return _glyphs[cp] = g;
}

float Font::Kerning(uint32_t a, uint32_t b) const {
    if (_faces.empty()) return 0.0f;
    const Face& f = *_faces[0];
    // Only pairs found in the first face are kerned, as a font's kerning covers just its own
    // glyphs.
    if (stbtt_FindGlyphIndex(&f.info, static_cast<int>(a)) == 0 ||
        stbtt_FindGlyphIndex(&f.info, static_cast<int>(b)) == 0)
        return 0.0f;
    return stbtt_GetCodepointKernAdvance(&f.info, static_cast<int>(a), static_cast<int>(b)) * f.scale;
}

void Font::Prewarm(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) GetGlyph(NextCodepoint(utf8, i));
}

}  // namespace Engine

namespace Engine {

int Font::PrewarmContent() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root(ContentRoot());
    if (!fs::is_directory(root, ec)) return 0;
    const size_t before = _glyphs.size();
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string ext = p.extension().string();
        if (ext != ".json" && ext != ".csv" && ext != ".txt") continue;
        // A size that cannot be read comes back as the largest value, so that file is skipped too.
        // The next increment sets ec anew and the walk goes on.
        if (it->file_size(ec) > 4 * 1024 * 1024) continue;
        std::ifstream in(p, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (size_t i = 0; i < text.size();) {
            // ASCII is stepped over without making a glyph; only longer sequences are decoded.
            if (static_cast<unsigned char>(text[i]) < 0x80) {
                ++i;
                continue;
            }
            GetGlyph(NextCodepoint(text, i));
        }
    }
    return static_cast<int>(_glyphs.size() - before);
}

}  // namespace Engine
