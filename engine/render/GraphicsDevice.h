#pragma once
// What the engine asks of the drawing backend. Headless runs have none; everything that
// can live without it (scene components, draw lists, particles) does.
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class Texture;
class RenderTexture;
class UIDrawList;
struct FrameData;

class IGraphicsDevice {
public:
    virtual ~IGraphicsDevice() = default;
    // Draws one prepared camera view into its target (a render texture or the back buffer).
    virtual void DrawView(const FrameData& frame) = 0;
    // Draws the screen-space UI lists on top and presents the frame. With `outCapture` the
    // finished frame is read back first (bottom row first, RGBA8).
    virtual void Present(const std::vector<const UIDrawList*>& ui, Texture* outCapture) = 0;
    virtual bool ReadPixels(const RenderTexture& target, Texture& outTexture) = 0;
    virtual void ReleaseTarget(const RenderTexture& target) = 0;
    // Draw calls since the last Present (scene, shadow and screen passes separately).
    virtual int DrawCalls() const = 0;
    virtual int ShadowDrawCalls() const = 0;
    virtual int ScreenPassDrawCalls() const = 0;
    virtual int UIDrawCalls() const = 0;
    // Anisotropic filtering given to mipmapped textures; 1 is none.
    virtual float TextureAnisotropy() const = 0;
    virtual std::string Description() const = 0;
};

}  // namespace Engine
