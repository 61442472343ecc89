/*
 * Holds the size and format of an off-screen target and forwards read-back and release to the
 * graphics device of the world's RenderSystem, doing nothing when either is absent.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

// Sizes below 1 are raised, so 0 by -5 becomes 1 by 1.
RenderTexture::RenderTexture(int width, int height, int depthBits, bool hdr)
    : GpuResource(GpuResourceKind::RenderTarget),
      _width(std::max(1, width)),
      _height(std::max(1, height)),
      _depthBits(depthBits),
      _hdr(hdr) {}

bool RenderTexture::ReadPixels(const World& world, Texture& outTexture) const {
    RenderSystem* rs = world.Get<RenderSystem>();
    if (!rs || !rs->Device()) return false;
    return rs->Device()->ReadPixels(*this, outTexture);
}

void RenderTexture::Release(const World& world) {
    RenderSystem* rs = world.Get<RenderSystem>();
    if (rs && rs->Device()) rs->Device()->ReleaseTarget(*this);
}

}  // namespace Engine
