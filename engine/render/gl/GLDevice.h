#pragma once
// The OpenGL ES 3.0 backend. Made only by RenderSystem::OpenWindow.
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/GraphicsDevice.h"

namespace Engine {

class Window;

std::unique_ptr<IGraphicsDevice> CreateGLDevice(Window& window, std::string& outError);

// Anisotropy for mipmapped textures from the GL_RENDERER string and the driver's maximum
// (0 without the extension). CPU rasterizers get none: the cost of their anisotropic
// sampling grows with the footprint instead of stopping at the requested maximum, so a
// single face seen almost edge-on (a wall top at the follow camera's height) took seconds.
float TextureAnisotropyFor(std::string_view renderer, float driverMax);
// A GL_RENDERER string of a renderer that rasterises on the processor (llvmpipe, softpipe, swrast).
bool IsCpuRasterizer(std::string_view renderer);

}  // namespace Engine
