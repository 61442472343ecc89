#pragma once
// The OpenGL ES 3.0 backend. Made only by RenderSystem::OpenWindow.
#include <memory>
#include <string>

#include "engine/render/GraphicsDevice.h"

namespace Engine {

class Window;

std::unique_ptr<IGraphicsDevice> CreateGLDevice(Window& window, std::string& outError);

}  // namespace Engine
