/*
 * Keeps lists of the scene's renderers, cameras, lights, particles and outlines, and turns them
 * into drawn frames. RenderFrame sorts the cameras by depth; for each one BuildFrame fills the
 * shared FrameData with settings, lights, culled draws, shadow casters and outlines, and the
 * device draws it before the next camera reuses it. The UI and the present step come last.
 * Building a frame needs no device, so it also works headless. Components store their own position
 * in these lists, so the lists must be changed through the register and unregister methods.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/ViewVolume.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Light.h"
#include "engine/render/Outlinable.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GLDevice.h"

namespace Engine {

namespace {

// Six planes taken from the rows of a view-projection matrix, with normals pointing inwards. They
// are not normalised, which is fine because Intersects looks at the sign of a distance and not its
// size. GLM stores columns first, hence the m[column][i] reads that gather a row.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        planes[0] = row(3) + row(0);
        planes[1] = row(3) - row(0);
        planes[2] = row(3) + row(1);
        planes[3] = row(3) - row(1);
        planes[4] = row(3) + row(2);
        planes[5] = row(3) - row(2);
    }
    // Here r is how far the box reaches along the plane normal. With normal (1, 0, 0), w = 10 and
    // an extent of 2, a centre at x = -11 gives 1 and stays, while x = -13 gives -1 and is culled.
    // A box outside near a corner can still pass, so the test errs towards drawing.
    bool Intersects(const Bounds& b) const {
        for (const glm::vec4& p : planes) {
            glm::vec3 n(p);
            float r = glm::dot(glm::abs(n), b.extents);
            if (glm::dot(n, b.center) + p.w + r < 0.0f) return false;
        }
        return true;
    }
};

// Insertion sort: stable, and unlike std::stable_sort it never asks for a temporary buffer,
// so sorting the handful of cameras and canvases each frame allocates nothing.
template <class T, class Less>
void SmallStableSort(std::vector<T>& v, Less less) {
    for (size_t i = 1; i < v.size(); ++i)
        for (size_t k = i; k > 0 && less(v[k], v[k - 1]); --k) std::swap(v[k], v[k - 1]);
}

// The range check comes before the shift, because shifting a 32-bit value by a negative amount or
// by 32 and more is undefined. Mask 5 accepts layers 0 and 2.
bool InMask(uint32_t mask, const GameObject* go) {
    int layer = go->Layer();
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

}  // namespace

RenderSystem::RenderSystem(World& world)
    : postProcess(std::make_shared<PostProcessSettings>()), _world(world), _debug(world.GetClock()) {
    _features.push_back(std::make_shared<RenderFeature>("Decals"));
    _features.push_back(std::make_shared<RenderFeature>("ScreenEffects"));
    _features.push_back(std::make_shared<RenderFeature>("Outline"));
}

RenderSystem::~RenderSystem() { CloseWindow(); }

void RenderSystem::AddLoopSteps(PlayerLoopSystem& loop) {
    // Added with or without a window, and the window is looked up on each run, so one opened later
    // is polled too.
    PlayerLoopStep events{std::string(LoopStepRender::WindowEvents), [this] {
                              if (_window) _window->PollEvents();
                          }};
    const PlayerLoopPhase* input = loop.FindPhase(LoopPhase::Input);
    if (input && !input->steps.empty())
        loop.InsertStepBefore(LoopPhase::Input, std::move(events), input->steps.front().name);
    else loop.InsertStep(LoopPhase::Input, std::move(events));
    loop.InsertStepBefore(LoopPhase::Render, {std::string(LoopStepRender::RenderFrame), [this] { RenderFrame(); }},
                          LoopStep::EndOfFrameRoutines);
}

void RenderSystem::OnShutdown() { _debug.Clear(); }

// Window and device exist together or not at all: if the device fails, the window is dropped
// again. Later code relies on this and tests _device alone. A second call succeeds without looking
// at its options.
bool RenderSystem::OpenWindow(const WindowOptions& options, std::string& outError) {
    if (_window) return true;
    _window = Window::Open(options, outError);
    if (!_window) return false;
    _device = CreateGLDevice(*_window, outError);
    if (!_device) {
        _window.reset();
        return false;
    }
    Log::Info("render: {}", _device->Description());
    return true;
}

// The device goes first, with its context current, because its GL objects have to be released
// before the window takes the context away.
void RenderSystem::CloseWindow() {
    if (_window) _window->MakeCurrent();
    _device.reset();
    _window.reset();
}

RenderFeature* RenderSystem::FindFeature(std::string_view name) const {
    for (const auto& f : _features)
        if (f && f->Name() == name) return f.get();
    return nullptr;
}

// The item carries its own list position, negative while unregistered, so registering twice does
// nothing.
template <class T>
void RenderSystem::Add(std::vector<T*>& list, T* item, int& index) {
    if (index >= 0) return;
    index = static_cast<int>(list.size());
    list.push_back(item);
}

// Constant-time removal that gives up list order: the last item fills the gap. Removing A from [A,
// B, C] leaves [C, B] with C at index 0. A stale index is just reset.
template <class T>
void RenderSystem::Remove(std::vector<T*>& list, T* item, int& index) {
    if (index < 0 || index >= static_cast<int>(list.size()) || list[static_cast<size_t>(index)] != item) {
        index = -1;
        return;
    }
    T* last = list.back();
    list[static_cast<size_t>(index)] = last;
    last->_systemIndex = index;
    list.pop_back();
    // Must come after the write to last->_systemIndex: when the item is itself the last one, both
    // are the same field.
    index = -1;
}

void RenderSystem::Register(Renderer* r) { Add(_renderers, r, r->_systemIndex); }
void RenderSystem::Unregister(Renderer* r) { Remove(_renderers, r, r->_systemIndex); }
void RenderSystem::RegisterCamera(Camera* c) { Add(_cameras, c, c->_systemIndex); }
void RenderSystem::UnregisterCamera(Camera* c) { Remove(_cameras, c, c->_systemIndex); }
void RenderSystem::RegisterLight(Light* l) { Add(_lights, l, l->_systemIndex); }
void RenderSystem::UnregisterLight(Light* l) { Remove(_lights, l, l->_systemIndex); }
void RenderSystem::RegisterOutline(Outlinable* o) { Add(_outlines, o, o->_systemIndex); }
void RenderSystem::UnregisterOutline(Outlinable* o) { Remove(_outlines, o, o->_systemIndex); }

// Particles keep a separate _particleIndex, so they cannot share Add and Remove, which work with
// _systemIndex.
void RenderSystem::RegisterParticles(ParticleSystem* p) {
    if (p->_particleIndex >= 0) return;
    p->_particleIndex = static_cast<int>(_particles.size());
    _particles.push_back(p);
}

void RenderSystem::UnregisterParticles(ParticleSystem* p) {
    int i = p->_particleIndex;
    if (i < 0 || i >= static_cast<int>(_particles.size()) || _particles[static_cast<size_t>(i)] != p) {
        p->_particleIndex = -1;
        return;
    }
    ParticleSystem* last = _particles.back();
    _particles[static_cast<size_t>(i)] = last;
    last->_particleIndex = i;
    _particles.pop_back();
    p->_particleIndex = -1;
}

void RenderSystem::UpdateParticlesBegin(float dt) {
    for (size_t i = 0; i < _particles.size(); ++i) _particles[i]->BeginUpdate(dt);
}

void RenderSystem::UpdateParticlesEnd() {
    // Index loop: a stop handler may return the effect to a pool and so unregister it.
    for (size_t i = 0; i < _particles.size(); ++i) {
        ParticleSystem* p = _particles[i];
        p->EndUpdate();
        // Removal moved the last effect into this slot, so the slot is visited again. At i = 0 the
        // decrement wraps around and the loop's ++i brings it back to 0.
        if (i < _particles.size() && _particles[i] != p) --i;
    }
}

// Picks the strongest directional light as the sun, the earlier one on a tie and regardless of the
// culling mask. Point lights are taken in list order up to four, not by distance.
void RenderSystem::SetupLights(const Camera& camera, FrameData& frame) {
    const Light* sun = nullptr;
    for (const Light* l : _lights) {
        if (l->type == LightType::Directional) {
            if (!sun || l->intensity > sun->intensity) sun = l;
        } else if (frame.pointLights.size() < 4 && InMask(camera.cullingMask, l->GetGameObject())) {
            PointLightData p;
            p.position = l->GetTransform()->Position();
            p.range = std::max(0.01f, l->range);
            p.color = l->color.Rgb() * l->intensity;
            frame.pointLights.push_back(p);
        }
    }
    if (!sun) return;
    frame.hasSun = true;
    frame.sunDirection = glm::normalize(sun->GetTransform()->Forward());
    frame.sunColor = sun->color.Rgb() * sun->intensity;
    frame.shadows = shadowsEnabled && sun->shadows != LightShadows::None && settings.shadowDistance > 0.0f;
    frame.softShadows = sun->shadows == LightShadows::Soft;
    frame.shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
    frame.shadowBias = sun->shadowBias;
    if (!frame.shadows) return;

    // A sphere around the near part of the view, snapped to shadow-map texels so the edges
    // of shadows stay put while the camera moves.
    float radius;
    glm::vec3 centre;
    if (camera.orthographic) {
        // The box the orthographic view covers (icons: a small, shallow one).
        const float depth = std::min(camera.farClipPlane - camera.nearClipPlane, settings.shadowDistance);
        // The radius is half the diagonal of the covered box, plus a margin: half = 2 and depth =
        // 2 give sqrt(8 + 1) + 0.1 = 3.1.
        const float half = camera.orthographicSize * std::max(1.0f, camera.Aspect());
        radius = std::sqrt(half * half * 2.0f + depth * depth * 0.25f) + 0.1f;
        centre = frame.cameraPosition + frame.cameraForward * (camera.nearClipPlane + depth * 0.5f);
    } else {
        // With the default 45 and a farther clip plane, the radius is 27 and the centre lies 20.25
        // ahead, so the sphere spans from 6.75 behind the camera to 47.25 in front.
        const float dist = std::min(settings.shadowDistance, camera.farClipPlane);
        radius = dist * 0.6f;
        centre = frame.cameraPosition + frame.cameraForward * (dist * 0.45f);
    }
    glm::vec3 d = frame.sunDirection;
    // With the sun almost vertical, the usual up vector would be nearly parallel to it and lookAt
    // could not form a stable basis.
    glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The eye stays at the origin, so the texel grid depends on the sun's direction alone and does
    // not slide with the camera.
    glm::mat4 lightView = glm::lookAtLH(glm::vec3(0.0f), d, up);
    glm::vec3 ls = glm::vec3(lightView * glm::vec4(centre, 1.0f));
    // World size of one shadow texel: radius 27 at 2048 gives 54 / 2048, about 0.026 units. The
    // centre then moves in whole steps of that size.
    const float texel = 2.0f * radius / static_cast<float>(std::max(256, settings.shadowResolution));
    ls.x = std::floor(ls.x / texel) * texel;
    ls.y = std::floor(ls.y / texel) * texel;
    // The range is lopsided towards the sun, to catch casters standing outside the sphere. Radius
    // 27 gives 168, so it starts 84 before the centre and ends 27 past it.
    const float depthRange = radius * 4.0f + 60.0f;
    glm::mat4 proj = glm::orthoLH_NO(ls.x - radius, ls.x + radius, ls.y - radius, ls.y + radius,
                                     ls.z - depthRange * 0.5f, ls.z + radius);
    frame.shadowViewProjection = proj * lightView;
}

// Culls against the light's volume instead of the camera's, since an object out of view can still
// throw a shadow into it.
void RenderSystem::BuildShadowCasters(FrameData& frame) {
    if (!frame.shadows) return;
    Frustum light(frame.shadowViewProjection);
    FrameBuilder shadow(frame, FrameBuilder::Pass::Shadow);
    for (Renderer* r : _renderers) {
        if (!r->castShadows) continue;
        if (!light.Intersects(r->GetBounds())) continue;
        r->CollectDraws(shadow);
    }
    shadow.Finish(instancing);
}

void RenderSystem::BuildFrame(const Camera& camera, FrameData& frame) {
    frame.Clear();
    // Counts camera views, not presented frames. Below, _lastBuiltFrame is stamped before the mask
    // and frustum tests and _visibleFrame after them, so the two match for a renderer that passed
    // the latest view.
    ++_frameCounter;
    frame.view = camera.WorldToCameraMatrix();
    frame.projection = camera.ProjectionMatrix();
    frame.viewProjection = frame.projection * frame.view;
    frame.cameraPosition = camera.GetTransform()->Position();
    frame.cameraForward = camera.GetTransform()->Forward();
    frame.nearClip = camera.nearClipPlane;
    frame.farClip = camera.farClipPlane;
    frame.width = camera.PixelWidth();
    frame.height = camera.PixelHeight();
    frame.target = camera.targetTexture.get();
    frame.clearFlags = camera.clearFlags;
    frame.clearColor = camera.backgroundColor;
    frame.postProcessing = camera.postProcessing;
    frame.gameCamera = camera.targetTexture == nullptr;
    if (frame.gameCamera && resolutionScale < 1.0f) {
        // A scale of 0.75 turns 1920x1080 into 1440x810; values below 0.5 count as 0.5.
        const float scale = std::max(0.5f, resolutionScale);
        frame.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(frame.width) * scale)));
        frame.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(frame.height) * scale)));
    }
    frame.time = _world.GetClock().GetTime();
    frame.settings = settings;
    frame.post = postProcess ? *postProcess : PostProcessSettings();
    frame.post.bloomEnabled = frame.post.bloomEnabled && bloomEnabled;
    // A stage missing from the list counts as on, so removing a built-in entry does not switch its
    // stage off.
    auto active = [this](std::string_view n) {
        RenderFeature* f = FindFeature(n);
        return !f || f->IsActive();
    };
    frame.decalsEnabled = active("Decals");
    frame.screenEffectsEnabled = active("ScreenEffects");
    frame.outlinesEnabled = active("Outline");
    // Hooks run before lights and culling, so a changed frame.viewProjection moves the frustum
    // below. Shadow fitting reads the system's own settings, not the copy in frame.settings.
    if (frame.gameCamera)
        for (const auto& f : _features)
            if (f && f->IsActive()) f->OnCameraSetup(frame);

    SetupLights(camera, frame);

    Frustum frustum(frame.viewProjection);
    FrameBuilder view(frame, FrameBuilder::Pass::View);
    for (Renderer* r : _renderers) {
        ++frame.renderersConsidered;
        r->_lastBuiltFrame = _frameCounter;
        if (!InMask(camera.cullingMask, r->GetGameObject())) continue;
        if (!frustum.Intersects(r->GetBounds())) continue;
        r->_visibleFrame = _frameCounter;
        ++frame.renderersVisible;
        r->CollectDraws(view);
    }
    // Immediate draws pass the layer mask and null checks but are not frustum culled.
    for (const ImmediateDraw& d : _immediate)
        if (d.layer >= 0 && d.layer < 32 && ((camera.cullingMask >> d.layer) & 1u) && d.mesh && d.material)
            view.AddImmediate(*d.mesh, *d.material, d.matrix);
    view.Finish(instancing);
    BuildShadowCasters(frame);

    if (frame.outlinesEnabled)
        for (Outlinable* o : _outlines) {
            OutlineDraw od;
            od.color = o->outlineColor;
            od.width = o->width;
            // Each outline owns a run of the shared outlineItems: with 5 items present and 2
            // added, firstItem is 5 and itemCount 2. Nothing else may append to that list in
            // between.
            od.firstItem = static_cast<uint32_t>(frame.outlineItems.size());
            FrameBuilder outline(frame, FrameBuilder::Pass::Outline);
            for (const Ref<Renderer>& target : o->Targets()) {
                Renderer* r = target.Get();
                if (!r || !r->IsActiveAndEnabled() || !InMask(camera.cullingMask, r->GetGameObject())) continue;
                r->CollectDraws(outline);
            }
            od.itemCount = static_cast<uint32_t>(frame.outlineItems.size()) - od.firstItem;
            if (od.itemCount > 0) frame.outlines.push_back(od);
        }

    if (frame.gameCamera) {
        frame.debugLines.assign(_debug.Lines().begin(), _debug.Lines().end());
        // World-space lists join the view here; the screen-space ones wait for DrawAndPresent,
        // which collects into _uiLists afresh.
        if (_uiSource) {
            _uiLists.clear();
            _uiSource->CollectDrawLists(_uiLists);
            for (const UIDrawList* l : _uiLists)
                if (l->worldSpace) frame.worldUI.push_back(l);
        }
    }
}

bool RenderSystem::RenderCamera(Camera& camera) {
    if (!_device) return false;
    BuildFrame(camera, _frame);
    _device->DrawView(_frame);
    _stats.renderersVisible += _frame.renderersVisible;
    _stats.opaqueBatches += static_cast<int>(_frame.opaque.size());
    _stats.transparentDraws += static_cast<int>(_frame.transparent.size());
    _stats.dynamicDraws += static_cast<int>(_frame.dynamicDraws.size());
    ++_stats.cameras;
    return true;
}

void RenderSystem::DrawMesh(std::shared_ptr<Mesh> mesh, const glm::mat4& matrix, std::shared_ptr<Material> material,
                            int layer) {
    _immediate.push_back({std::move(mesh), std::move(material), matrix, layer});
}

void RenderSystem::RenderFrame() {
    _debug.Expire(_world.GetClock().UnscaledTime());
    // Runs before the device check, because systems that skip unseen work need the view in
    // headless runs too.
    PublishView();
    if (!_device) {
        // Without a device nothing consumes the queue, so it would grow with each DrawMesh call.
        _immediate.clear();
        return;
    }
    if (_pendingScreenshot.empty()) {
        DrawAndPresent(nullptr);
        return;
    }
    Texture shot(1, 1);
    DrawAndPresent(&shot);
    std::string error;
    if (!shot.SavePng(_pendingScreenshot, error)) Log::Error("{}", error);
    else Log::Info("screenshot written to {}", _pendingScreenshot);
    // Cleared after a failed save as well, so a bad path is not retried each frame.
    _pendingScreenshot.clear();
}

void RenderSystem::PublishView() {
    ViewVolume& view = _world.Local<ViewVolume>();
    const Camera* camera = Camera::Main(_world);
    if (!camera || !camera->GetGameObject()) {
        view.Clear();
        return;
    }
    view.Set(camera->ViewProjectionMatrix(), camera->GetTransform()->Position());
}

// Callers must have checked _device first. The stats restart here and RenderCamera adds to them,
// so they are totals over the cameras.
void RenderSystem::DrawAndPresent(Texture* outCapture) {
    _window->MakeCurrent();
    _stats = RenderStats();
    // Sorts a copy, because reordering _cameras would break the positions stored in the cameras.
    _cameraOrder.assign(_cameras.begin(), _cameras.end());
    SmallStableSort(_cameraOrder, [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* c : _cameraOrder) RenderCamera(*c);
    _uiLists.clear();
    if (_uiSource) _uiSource->CollectDrawLists(_uiLists);
    // World-space lists were already handed to the camera views, so keeping them would draw them
    // again over the screen.
    std::erase_if(_uiLists, [](const UIDrawList* l) { return l->worldSpace; });
    SmallStableSort(_uiLists, [](const UIDrawList* a, const UIDrawList* b) { return a->sortOrder < b->sortOrder; });
    _device->Present(_uiLists, outCapture);
    _stats.drawCalls = _device->DrawCalls();
    _stats.shadowDrawCalls = _device->ShadowDrawCalls();
    _stats.screenPassDrawCalls = _device->ScreenPassDrawCalls();
    _stats.uiBatches = _device->UIDrawCalls();
    _immediate.clear();
}

// Only notes the path, so true means accepted, not written; a failed write shows up in the log. A
// second request before the next frame replaces the first.
bool RenderSystem::SaveScreenshot(const std::string& path, std::string& outError) {
    if (!_device) {
        outError = "screenshot " + path + ": no window (headless run)";
        return false;
    }
    _pendingScreenshot = path;
    return true;
}

// Uses up the queued immediate draws, so they will not appear in the following RenderFrame. It
// neither expires debug lines nor publishes the view.
bool RenderSystem::CaptureFrame(Texture& outTexture) {
    if (!_device) return false;
    DrawAndPresent(&outTexture);
    return true;
}

}  // namespace Engine
