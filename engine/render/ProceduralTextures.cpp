/*
 * Generates small textures from formulas and serves them by name. ByName looks first in a map in
 * memory, then in the disk cache, and only then runs the matching generator and stores the result.
 * The generators fill the pixels of a new texture and call Apply last. Nothing here depends on
 * time or shared random state, so the same arguments give the same picture, which is what makes
 * caching by name possible.
 */
#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include "engine/core/DiskCache.h"

namespace Engine::ProceduralTextures {

namespace {

// Mixes the coordinates and the seed into a repeatable value. The arithmetic is unsigned because
// the products are meant to wrap around, which would be undefined for signed integers.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float Lattice(int x, int y, int period, uint32_t seed) {
    // The second modulo handles negative input, for which % gives a negative result: -1 with a
    // period of 4 becomes 3. Wrapping the lattice is what makes the noise tile without a seam.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return (Hash(x, y, seed) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Has zero slope at 0 and 1, so neighbouring noise cells join without visible creases.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Blends the random values at the four corners of the cell around the point, first along x on both
// edges, then along y between them.
float ValueNoise(float x, float y, int period, uint32_t seed) {
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    float fx = Smooth(x - xi), fy = Smooth(y - yi);
    float a = Lattice(xi, yi, period, seed), b = Lattice(xi + 1, yi, period, seed);
    float c = Lattice(xi, yi + 1, period, seed), d = Lattice(xi + 1, yi + 1, period, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

}  // namespace

std::shared_ptr<Texture> Noise(int size, float frequency, int octaves, uint32_t seed) {
    auto t = std::make_shared<Texture>(size, size);
    t->name = "noise";
    t->linear = true;
    std::vector<float> values(static_cast<size_t>(size) * size);
    float mn = 1e9f, mx = -1e9f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float sum = 0, amp = 1, norm = 0;
            // A whole number of cells has to fit across the texture for its edges to match, so the
            // fraction of the frequency is dropped: 4.7 acts as 4.
            int period = std::max(1, static_cast<int>(frequency));
            for (int o = 0; o < octaves; ++o) {
                float fx = static_cast<float>(x) / size * period, fy = static_cast<float>(y) / size * period;
                // Each octave gets another seed, twice the cells and half the weight. Dividing by
                // the sum of the weights, 1.75 for three octaves, brings the value back to 0..1;
                // it takes at least one octave to keep that sum from being 0.
                sum += ValueNoise(fx, fy, period, seed + static_cast<uint32_t>(o) * 101u) * amp;
                norm += amp;
                amp *= 0.5f;
                period *= 2;
            }
            float v = sum / norm;
            values[static_cast<size_t>(y) * size + x] = v;
            mn = std::min(mn, v);
            mx = std::max(mx, v);
        }
    // Stretched to the full range so thresholds such as a dissolve of 0 and 1 mean none and all.
    auto& px = t->Pixels();
    for (size_t i = 0; i < values.size(); ++i) {
        // The lower limit on the range avoids a division by zero when all values are equal; the
        // texture is then black.
        uint8_t g = static_cast<uint8_t>(std::lround((values[i] - mn) / std::max(1e-6f, mx - mn) * 255.0f));
        px[i * 4] = px[i * 4 + 1] = px[i * 4 + 2] = g;
        px[i * 4 + 3] = 255;
    }
    t->Apply();
    return t;
}

std::shared_ptr<Texture> Checker(int size, int cells, const Color& a, const Color& b) {
    auto t = std::make_shared<Texture>(size, size);
    t->name = "checker";
    // Whole pixels per cell, at least 1. When the size does not divide evenly a narrower cell is
    // left over: 100 pixels with 8 cells give cells of 12 and a strip of 4.
    int cell = std::max(1, size / std::max(1, cells));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->SetPixel(x, y, ((x / cell + y / cell) & 1) ? b : a);
    t->Apply();
    return t;
}

std::shared_ptr<Texture> Gradient(int size, const Color& from, const Color& to, bool vertical) {
    // A strip one pixel thick is enough, since the colour changes along a single axis.
    auto t = vertical ? std::make_shared<Texture>(1, size) : std::make_shared<Texture>(size, 1);
    t->name = "gradient";
    t->wrapMode = WrapMode::Clamp;
    for (int i = 0; i < size; ++i) {
        // Dividing by size - 1 puts both end colours exactly on the first and last pixel; a single
        // pixel takes the first colour.
        Color c = Color::Lerp(from, to, size > 1 ? static_cast<float>(i) / (size - 1) : 0.0f);
        if (vertical) t->SetPixel(0, i, c);
        else t->SetPixel(i, 0, c);
    }
    t->Apply();
    return t;
}

std::shared_ptr<Texture> SoftCircle(int size) {
    auto t = std::make_shared<Texture>(size, size);
    t->name = "softcircle";
    t->wrapMode = WrapMode::Clamp;
    auto& px = t->Pixels();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measures from pixel centres, scaled to -1..1, which keeps the circle symmetric: with
            // size 4 the centres lie at -0.75, -0.25, 0.25 and 0.75.
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            // Eases the linear falloff at the centre and at the rim. The colour stays white
            // throughout, so the shape is in the alpha alone.
            a = a * a * (3 - 2 * a);
            size_t i = (static_cast<size_t>(y) * size + x) * 4;
            px[i] = px[i + 1] = px[i + 2] = 255;
            px[i + 3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    t->Apply();
    return t;
}

std::shared_ptr<Texture> RoundedRect(int size, int radius) {
    auto t = std::make_shared<Texture>(size, size);
    t->name = "roundrect";
    t->wrapMode = WrapMode::Clamp;
    auto& px = t->Pixels();
    // The radius is held between 1 and half the size, so the corner arcs cannot overlap. The size
    // must be at least 2, since std::clamp needs its lower bound not to exceed the upper.
    const float half = size * 0.5f, r = static_cast<float>(std::clamp(radius, 1, size / 2));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance outside the rectangle shrunk by the radius, minus the radius: < 0 inside.
            const float qx = std::max(std::fabs(x + 0.5f - half) - (half - r), 0.0f);
            const float qy = std::max(std::fabs(y + 0.5f - half) - (half - r), 0.0f);
            const float d = std::sqrt(qx * qx + qy * qy) - r;
            // Gives an edge one pixel wide: a distance of -0.5 is opaque, 0 is half covered and
            // 0.5 is clear.
            const float a = std::clamp(0.5f - d, 0.0f, 1.0f);
            size_t i = (static_cast<size_t>(y) * size + x) * 4;
            px[i] = px[i + 1] = px[i + 2] = 255;
            px[i + 3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    t->Apply();
    return t;
}

std::shared_ptr<Texture> BeamCore(int size) {
    auto t = std::make_shared<Texture>(size, size);
    t->name = "beam";
    auto& px = t->Pixels();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Only y matters, so the beam runs along x without change. A narrow core and a wide
            // glow are added: in the middle they sum to 1.5 and are clamped to 1, while at v = 0.5
            // about 0.01 and 0.24 remain.
            float v = (y + 0.5f) / size * 2 - 1;
            float core = std::exp(-v * v * 18.0f);
            float glow = std::exp(-v * v * 3.0f) * 0.5f;
            float a = std::clamp(core + glow, 0.0f, 1.0f);
            size_t i = (static_cast<size_t>(y) * size + x) * 4;
            px[i] = px[i + 1] = px[i + 2] =
                static_cast<uint8_t>(std::lround(std::clamp(0.6f + core * 0.4f, 0.f, 1.f) * 255));
            px[i + 3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    t->Apply();
    return t;
}

std::shared_ptr<Texture> Tiles(int size, int cells, const Color& fill, const Color& seam) {
    auto t = std::make_shared<Texture>(size, size);
    t->name = "tiles";
    int cell = std::max(2, size / std::max(1, cells));
    int seamWidth = std::max(1, cell / 32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The seam takes the first pixels of a cell on both axes; its other two sides are
            // closed by the neighbouring cells, or by the next repeat of the texture.
            int cx = x % cell, cy = y % cell;
            bool isSeam = cx < seamWidth || cy < seamWidth;
            // A light speckle keeps large flat floors from looking like plastic.
            float n = ((Hash(x, y, 7) & 0xFF) / 255.0f - 0.5f) * 0.04f;
            Color c = isSeam ? seam : fill;
            // The speckle n lies within -0.02..0.02 and is the same for the three channels, so it
            // changes brightness but not hue.
            t->SetPixel(x, y, Color(c.r + n, c.g + n, c.b + n, 1.0f));
        }
    t->Apply();
    return t;
}

namespace {

// The generated textures are kept in the disk cache: their recipes are code, so the name is
// the whole key besides the build. Everything a texture carries is stored.
uint64_t TextureKey(std::string_view name) {
    CacheHasher h;
    h.Add(std::string_view("procedural-texture"));
    h.Add(name);
    return h.Value();
}

// Returns null when the cache is off, the entry is missing or its contents don't fit, and the
// caller then generates the texture again. The fields must be read in the order and widths that
// WriteCached puts them.
std::shared_ptr<Texture> ReadCached(std::string_view name) {
    if (!DiskCache::Enabled()) return nullptr;
    const auto bytes = DiskCache::Read("texture-" + std::string(name), TextureKey(name));
    if (!bytes) return nullptr;
    CacheReader in(*bytes);
    int32_t width = 0, height = 0;
    uint8_t format = 0, mipmaps = 0, filter = 0, wrap = 0, linear = 0;
    uint32_t nameSize = 0;
    // The ranges are checked before the sizes are used for allocation and before the bytes are
    // cast to enums.
    if (!in.Get(width) || !in.Get(height) || !in.Get(format) || !in.Get(mipmaps) || !in.Get(filter) || !in.Get(wrap) ||
        !in.Get(linear) || !in.Get(nameSize) || width < 1 || height < 1 || width > 8192 || height > 8192 ||
        format > static_cast<uint8_t>(TextureFormat::R8) || filter > static_cast<uint8_t>(FilterMode::Trilinear) ||
        wrap > static_cast<uint8_t>(WrapMode::Clamp) || nameSize > 256)
        return nullptr;
    std::string texName(nameSize, '\0');
    if (!in.GetBytes(texName.data(), nameSize)) return nullptr;
    auto t = std::make_shared<Texture>(width, height, static_cast<TextureFormat>(format), mipmaps != 0);
    // The pixel count follows from the size, format and mipmap flag given to the constructor. An
    // entry that is too short or has bytes left over is rejected.
    if (!in.GetBytes(t->Pixels().data(), t->Pixels().size()) || !in.AtEnd()) return nullptr;
    t->name = std::move(texName);
    t->filterMode = static_cast<FilterMode>(filter);
    t->wrapMode = static_cast<WrapMode>(wrap);
    t->linear = linear != 0;
    t->Apply();
    return t;
}

void WriteCached(std::string_view name, const Texture& t) {
    if (!DiskCache::Enabled()) return;
    CacheWriter out;
    // The casts fix the width of each field on disk, so they have to match the variables in
    // ReadCached.
    out.Put(static_cast<int32_t>(t.Width()));
    out.Put(static_cast<int32_t>(t.Height()));
    out.Put(static_cast<uint8_t>(t.Format()));
    out.Put(static_cast<uint8_t>(t.Mipmaps()));
    out.Put(static_cast<uint8_t>(t.filterMode));
    out.Put(static_cast<uint8_t>(t.wrapMode));
    out.Put(static_cast<uint8_t>(t.linear));
    out.Put(static_cast<uint32_t>(t.name.size()));
    out.PutBytes(t.name.data(), t.name.size());
    out.PutBytes(t.Pixels().data(), t.Pixels().size());
    DiskCache::Write("texture-" + std::string(name), TextureKey(name), out.bytes);
}

}  // namespace

// Callers asking for the same name share one texture, so a change made by one is seen by the
// others. The lock is held while generating, so two threads cannot build the same texture twice.
std::shared_ptr<Texture> ByName(std::string_view name) {
    static std::mutex mutex;
    // The transparent comparison lets find take the string_view without making a string.
    static std::map<std::string, std::shared_ptr<Texture>, std::less<>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<Texture> t;
    if (name == "white") t = Texture::White();
    else if (name == "black") t = Texture::Black();
    else if ((t = ReadCached(name))) {
    } else {
        // Reached when the disk cache had nothing usable; the empty branch above has already set
        // t. An unknown name returns null and is not remembered, so the next request goes through
        // the whole search again.
        if (name == "noise") t = Noise();
        else if (name == "checker") t = Checker();
        else if (name == "softcircle") t = SoftCircle();
        else if (name == "roundrect") t = RoundedRect();
        else if (name == "beam") t = BeamCore();
        else if (name == "tiles") t = Tiles();
        else return nullptr;
        WriteCached(name, *t);
    }
    cache.emplace(std::string(name), t);
    return t;
}

}  // namespace Engine::ProceduralTextures
