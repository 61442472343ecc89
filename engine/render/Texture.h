#pragma once
// An image kept on the CPU as RGBA8 (or one 8-bit channel for glyph atlases); the backend
// uploads it on first use and after each Apply().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/render/GpuResource.h"

namespace Engine {

enum class TextureFormat : uint8_t { RGBA8, R8 };
enum class FilterMode : uint8_t { Point, Bilinear, Trilinear };
enum class WrapMode : uint8_t { Repeat, Clamp };

class Texture : public GpuResource {
public:
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA8, bool mipmaps = true);

    std::string name;
    FilterMode filterMode = FilterMode::Trilinear;
    WrapMode wrapMode = WrapMode::Repeat;
    // Data textures (noise, masks) are sampled as stored; colour textures are sRGB-encoded.
    bool linear = false;

    int Width() const { return _width; }
    int Height() const { return _height; }
    TextureFormat Format() const { return _format; }
    bool Mipmaps() const { return _mipmaps; }
    int BytesPerPixel() const { return _format == TextureFormat::RGBA8 ? 4 : 1; }

    std::vector<uint8_t>& Pixels() { return _pixels; }
    const std::vector<uint8_t>& Pixels() const { return _pixels; }
    // Colours are stored as 8-bit sRGB-encoded values, as images are authored.
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    uint32_t GetPixelRGBA(int x, int y) const;
    void Fill(const Color& c);
    // New size; the pixels are cleared to transparent black.
    void Resize(int width, int height);
    // Uploads the pixels on the next draw.
    void Apply() { MarkChanged(); }

    // Loads a PNG/JPG/TGA file; null and `outError` set when the file is missing or unreadable.
    static std::shared_ptr<Texture> Load(const std::string& path, std::string& outError);
    // Writes the texture as PNG. False (with `outError`) when the file cannot be written.
    bool SavePng(const std::string& path, std::string& outError) const;

    // Shared 1x1 textures for unset material slots.
    static std::shared_ptr<Texture> White();
    static std::shared_ptr<Texture> Black();
    static std::shared_ptr<Texture> FlatNormal();

private:
    int _width;
    int _height;
    TextureFormat _format;
    bool _mipmaps;
    std::vector<uint8_t> _pixels;
};

// Converts between linear colour and the 8-bit sRGB encoding textures use.
uint8_t LinearToSrgb8(float linear);
float Srgb8ToLinear(uint8_t encoded);

}  // namespace Engine
