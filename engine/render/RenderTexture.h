#pragma once
// An off-screen colour target with an optional depth buffer. It lives on the GPU only;
// ReadPixels copies it into a CPU texture (icons, screenshots). Headless there is no GPU, so
// a read-back reports failure and leaves the texture as it was.
#include <memory>

#include "engine/render/GpuResource.h"
#include "engine/render/Texture.h"

namespace Engine {

class World;

class RenderTexture : public GpuResource {
public:
    RenderTexture(int width, int height, int depthBits = 24, bool hdr = false);

    int Width() const { return _width; }
    int Height() const { return _height; }
    int DepthBits() const { return _depthBits; }
    bool Hdr() const { return _hdr; }
    std::string name;

    // Copies the whole target, read from its origin, into `outTexture` (resized to fit) and
    // applies it. False when `world` has no active graphics device.
    bool ReadPixels(const World& world, Texture& outTexture) const;
    // Frees the GPU copy on `world`'s device at once (it is made again on the next use).
    void Release(const World& world);

private:
    int _width;
    int _height;
    int _depthBits;
    bool _hdr;
};

}  // namespace Engine
