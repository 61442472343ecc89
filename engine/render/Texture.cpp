/*
 * Keeps image pixels in a CPU byte array, bottom row first, and converts them between linear
 * colours, stored bytes and image files. Colour writes and reads go through the sRGB conversion
 * pair at the top, which the GL mipmap tables use as well. The constructor and Resize keep the
 * array at width times height times bytes per pixel, and the index arithmetic relies on that.
 * Pixel writes stay on the CPU until Apply marks the texture changed.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <stb_image.h>
#include <stb_image_write.h>

namespace Engine {

// Clamps to 0..1, applies the sRGB curve (a straight line near black, a power above it) and rounds
// to nearest: 0.5 gives about 0.7354, times 255 is about 187.5, stored as 188.
uint8_t LinearToSrgb8(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    float s = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    return static_cast<uint8_t>(std::lround(s * 255.0f));
}

float Srgb8ToLinear(uint8_t e) {
    float s = e / 255.0f;
    return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
}

// Sizes below 1 become 1, so the array is never empty and the clamps to `_width - 1` in the
// getters stay in range.
Texture::Texture(int width, int height, TextureFormat format, bool mipmaps)
    : GpuResource(GpuResourceKind::Texture),
      _width(std::max(1, width)),
      _height(std::max(1, height)),
      _format(format),
      _mipmaps(mipmaps),
      _pixels(static_cast<size_t>(_width) * _height * (format == TextureFormat::RGBA8 ? 4 : 1), 0) {}

void Texture::Resize(int width, int height) {
    _width = std::max(1, width);
    _height = std::max(1, height);
    _pixels.assign(static_cast<size_t>(_width) * _height * BytesPerPixel(), 0);
    MarkChanged();
}

// Writes outside the image are dropped, while GetPixel clamps to the nearest edge pixel. R8 keeps
// the red value and RGBA8 keeps alpha without the sRGB curve. Nothing is marked changed here, so a
// run of writes needs one Apply at its end.
void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    size_t i = (static_cast<size_t>(y) * _width + x) * BytesPerPixel();
    if (_format == TextureFormat::R8) {
        _pixels[i] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255.0f));
        return;
    }
    _pixels[i] = LinearToSrgb8(c.r);
    _pixels[i + 1] = LinearToSrgb8(c.g);
    _pixels[i + 2] = LinearToSrgb8(c.b);
    _pixels[i + 3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255.0f));
}

Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    size_t i = (static_cast<size_t>(y) * _width + x) * BytesPerPixel();
    if (_format == TextureFormat::R8) {
        float v = _pixels[i] / 255.0f;
        return {v, v, v, 1.0f};
    }
    return {Srgb8ToLinear(_pixels[i]), Srgb8ToLinear(_pixels[i + 1]), Srgb8ToLinear(_pixels[i + 2]),
            _pixels[i + 3] / 255.0f};
}

uint32_t Texture::GetPixelRGBA(int x, int y) const {
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    size_t i = (static_cast<size_t>(y) * _width + x) * BytesPerPixel();
    if (_format == TextureFormat::R8) return 0xFF000000u | _pixels[i] * 0x010101u;
    return static_cast<uint32_t>(_pixels[i]) << 24 | static_cast<uint32_t>(_pixels[i + 1]) << 16 |
           static_cast<uint32_t>(_pixels[i + 2]) << 8 | _pixels[i + 3];
}

void Texture::Fill(const Color& c) {
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) SetPixel(x, y, c);
    Apply();
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string& outError) {
    int w = 0, h = 0, n = 0;
    // Images are stored top row first; textures keep the bottom row first, as GL samples them.
    stbi_set_flip_vertically_on_load(1);
    // Asking for 4 channels makes stb expand grey and RGB files, which matches the RGBA8 default
    // that sizes the array for the copy below.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        outError = std::filesystem::exists(path) ? "texture " + path + ": " + stbi_failure_reason()
                                                 : "texture " + path + ": file not found";
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(w, h);
    std::copy(data, data + static_cast<size_t>(w) * h * 4, tex->_pixels.begin());
    stbi_image_free(data);
    tex->name = std::filesystem::path(path).stem().string();
    return tex;
}

bool Texture::SavePng(const std::string& path, std::string& outError) const {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    const int comp = BytesPerPixel();
    // The flip flag is global in stb, so it is on for this write alone; PNG rows start at the top,
    // these at the bottom.
    stbi_flip_vertically_on_write(1);
    int ok = stbi_write_png(path.c_str(), _width, _height, comp, _pixels.data(), _width * comp);
    stbi_flip_vertically_on_write(0);
    if (!ok) {
        outError = "screenshot " + path + ": cannot write the file";
        return false;
    }
    return true;
}

namespace {
std::shared_ptr<Texture> Solid(const char* name, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto t = std::make_shared<Texture>(1, 1, TextureFormat::RGBA8, false);
    t->name = name;
    t->Pixels() = {r, g, b, a};
    t->filterMode = FilterMode::Point;
    return t;
}
}  // namespace

// The static is built on the first call and shared by all callers, so a change to its pixels would
// show everywhere it is used.
std::shared_ptr<Texture> Texture::White() {
    static auto t = Solid("white", 255, 255, 255, 255);
    return t;
}
std::shared_ptr<Texture> Texture::Black() {
    static auto t = Solid("black", 0, 0, 0, 255);
    return t;
}
std::shared_ptr<Texture> Texture::FlatNormal() {
    static auto t = Solid("normal", 128, 128, 255, 255);
    return t;
}

}  // namespace Engine
