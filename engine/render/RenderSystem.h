#pragma once
// The rendering subsystem of a World. It keeps the scene's renderers, cameras, lights,
// particle systems and outlines (also headless, where nothing is drawn), adds the particle
// steps and the drawing step to the frame loop, and owns the window and GL device once a
// windowed run opens them:
//   Animation:  ... "ParticleBeginUpdate" (last; added by ParticleLoopSteps, created after
//   LateUpdate: ... "ParticleEndUpdate" (last;  every other module so nothing follows them)
//   Render:     "RenderFrame", before the end-of-frame routines
//   Input:      "WindowEvents" (first) while a window is open
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/FrameData.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/PostProcessSettings.h"
#include "engine/render/RenderFeature.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/UIDrawList.h"
#include "engine/render/Window.h"

namespace Engine {

class World;
class Renderer;
class Camera;
class Light;
class ParticleSystem;
class Outlinable;
class Mesh;
class Material;

namespace LoopStepRender {
inline constexpr std::string_view WindowEvents = "WindowEvents";
inline constexpr std::string_view ParticleBeginUpdate = "ParticleBeginUpdate";
inline constexpr std::string_view ParticleEndUpdate = "ParticleEndUpdate";
inline constexpr std::string_view RenderFrame = "RenderFrame";
}  // namespace LoopStepRender

struct RenderStats {
    int drawCalls = 0;  // scene colour pass, sky and screen-space UI batches
    int shadowDrawCalls = 0;
    int screenPassDrawCalls = 0;  // bloom, grading, anti-aliasing
    int uiBatches = 0;
    int opaqueBatches = 0;
    int transparentDraws = 0;
    int dynamicDraws = 0;
    int renderersVisible = 0;
    int cameras = 0;
};

class RenderSystem : public Subsystem {
public:
    explicit RenderSystem(World& world);
    ~RenderSystem() override;

    void AddLoopSteps(PlayerLoopSystem& loop) override;
    void OnShutdown() override;

    // Debug lines of this World's views.
    DebugDraw& Debug() { return _debug; }

    // Opens the window and GL device (windowed runs and render tests). False with a reason
    // when no display is available; the run then stays headless.
    bool OpenWindow(const WindowOptions& options, std::string& outError);
    void CloseWindow();
    Window* GetWindow() const { return _window.get(); }
    IGraphicsDevice* Device() const { return _device.get(); }
    bool HasGraphics() const { return _device != nullptr; }

    // Look of the scene.
    RenderSettings settings;
    std::shared_ptr<PostProcessSettings> postProcess;
    bool instancing = true;
    // The player's quality choices, over whatever the level asks for: no sun shadows, no bloom,
    // and the game camera's scene drawn at this fraction of the screen (0.5..1) and stretched
    // to it; the UI stays sharp at the full size.
    bool shadowsEnabled = true;
    bool bloomEnabled = true;
    float resolutionScale = 1.0f;

    // Switchable pipeline stages; the built-ins are Decals (0), ScreenEffects (1), Outline (2).
    std::vector<std::shared_ptr<RenderFeature>>& Features() { return _features; }
    RenderFeature* FindFeature(std::string_view name) const;
    void AddFeature(std::shared_ptr<RenderFeature> feature) { _features.push_back(std::move(feature)); }

    // UI supplier (the UI subsystem sets itself).
    void SetUISource(IUIDrawSource* source) { _uiSource = source; }
    IUIDrawSource* UiSource() const { return _uiSource; }

    // Draws every enabled camera (increasing depth), the UI and presents. Headless: nothing.
    void RenderFrame();
    // Draws one camera now (Camera::Render). False headless.
    bool RenderCamera(Camera& camera);
    // Prepares one camera view without drawing (used by RenderCamera; benchmarks and tests
    // read the batching from it headless).
    void BuildFrame(const Camera& camera, FrameData& outFrame);

    // Draws `mesh` with `material` at `matrix` in the next drawn frame only (aiming aids,
    // markers). Both must live until the frame is drawn.
    void DrawMesh(std::shared_ptr<Mesh> mesh, const glm::mat4& matrix, std::shared_ptr<Material> material,
                  int layer = 0);
    int PendingImmediateDraws() const { return static_cast<int>(_immediate.size()); }

    // Saves the next presented frame as PNG (at the end of this frame's drawing).
    bool SaveScreenshot(const std::string& path, std::string& outError);
    // Draws a frame now and reads it back (tests).
    bool CaptureFrame(Texture& outTexture);

    const RenderStats& Stats() const { return _stats; }

    // Registries (components call these when enabled / disabled).
    void Register(Renderer* r);
    void Unregister(Renderer* r);
    void RegisterCamera(Camera* c);
    void UnregisterCamera(Camera* c);
    void RegisterLight(Light* l);
    void UnregisterLight(Light* l);
    void RegisterParticles(ParticleSystem* p);
    void UnregisterParticles(ParticleSystem* p);
    void RegisterOutline(Outlinable* o);
    void UnregisterOutline(Outlinable* o);
    const std::vector<Renderer*>& Renderers() const { return _renderers; }
    const std::vector<Camera*>& GetCameras() const { return _cameras; }
    const std::vector<Light*>& Lights() const { return _lights; }
    const std::vector<ParticleSystem*>& ParticleSystems() const { return _particles; }
    const std::vector<Outlinable*>& Outlines() const { return _outlines; }

    void UpdateParticlesBegin(float dt);
    void UpdateParticlesEnd();

private:
    template <class T>
    void Add(std::vector<T*>& list, T* item, int& index);
    template <class T>
    void Remove(std::vector<T*>& list, T* item, int& index);
    void SetupLights(const Camera& camera, FrameData& frame);
    // The main camera's frustum for the systems that skip unseen work (animation).
    void PublishView();
    void DrawAndPresent(Texture* outCapture);
    void BuildShadowCasters(FrameData& frame);

    struct ImmediateDraw {
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
        glm::mat4 matrix;
        int layer;
    };

    World& _world;
    DebugDraw _debug;
    std::vector<ImmediateDraw> _immediate;
    std::unique_ptr<Window> _window;
    std::unique_ptr<IGraphicsDevice> _device;
    std::vector<std::shared_ptr<RenderFeature>> _features;
    IUIDrawSource* _uiSource = nullptr;
    std::vector<Renderer*> _renderers;
    std::vector<Camera*> _cameras;
    std::vector<Light*> _lights;
    std::vector<ParticleSystem*> _particles;
    std::vector<Outlinable*> _outlines;
    std::vector<Camera*> _cameraOrder;
    std::vector<const UIDrawList*> _uiLists;
    FrameData _frame;
    RenderStats _stats;
    std::string _pendingScreenshot;
    int64_t _frameCounter = 0;
};

}  // namespace Engine
