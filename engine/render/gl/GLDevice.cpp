/*
 * Draws frames with OpenGL ES 3.0. DrawView renders shadows and the scene into off-screen targets,
 * then composites them into a render texture or the window; Present adds the screen UI, can
 * capture the result, and swaps. Meshes, textures and render targets carry an id and a context
 * number that lead to slots of GL objects here, and meshes and textures are uploaded again when
 * their version moves on. Resources are released through a hook that finds the device by a global
 * pointer. The window's GL context must be current throughout.
 */
#include "engine/render/gl/GLDevice.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/FrameData.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/render/UIDrawList.h"
#include "engine/render/Window.h"
#include "engine/render/gl/GLProgram.h"

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
// The core GLES 3 header need not define extension tokens, so the registered value is supplied
// here.
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif

namespace Engine {

namespace {

// Texture unit kept for the shadow map. DrawView binds it once per view, so a material texture
// placed on this unit would replace the shadow map for later draws.
constexpr int ShadowUnit = 7;
// First of four consecutive attribute locations, 4 to 7, one for each column of the instance
// matrix, since a vertex attribute holds at most a vec4.
constexpr int InstanceAttrib = 4;

class GLDevice;
// The device that ReleaseHook forwards to. Init sets it on success and the destructor clears it if
// it still points to that device.
GLDevice* g_liveDevice = nullptr;
// Starts at 1 so that 0 can mean "not on any device". Each device takes a fresh number, which
// makes ids handed out by an earlier device count as not uploaded.
uint32_t g_nextContext = 1;

struct MeshGL {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};
// Colour only, with no depth buffer: the scene is drawn with depth in SceneTargets, and a render
// texture just receives the finished image from PostProcess.
struct TargetGL {
    GLuint fbo = 0, color = 0;
    int width = 0, height = 0;
};
// The off-screen images for one view size. `color` and `depth` take the scene, `ldrTex` holds the
// composited image while FXAA reads it, and `bloom` is a chain of ever smaller levels. The struct
// holds plain GL names and frees nothing by itself; DestroyScene does that.
struct SceneTargets {
    int width = 0, height = 0;
    GLuint fbo = 0, color = 0, depth = 0;
    GLuint ldrFbo = 0, ldrTex = 0;
    struct Level {
        GLuint fbo = 0, tex = 0;
        int w = 0, h = 0;
    };
    std::vector<Level> bloom;
    uint64_t lastUse = 0;
};

glm::vec4 Vec(const Color& c) { return c.Vec4(); }

class GLDevice final : public IGraphicsDevice {
public:
    // Takes a context number and makes no GL calls; Init does the GL work. The window is held by
    // reference and must outlive the device.
    explicit GLDevice(Window& window) : _window(window), _context(g_nextContext++) {}
    ~GLDevice() override;

    bool Init(std::string& outError);

    void DrawView(const FrameData& frame) override;
    void Present(const std::vector<const UIDrawList*>& ui, Texture* outCapture) override;
    bool ReadPixels(const RenderTexture& target, Texture& outTexture) override;
    void ReleaseTarget(const RenderTexture& target) override;
    int DrawCalls() const override { return _drawCalls; }
    int ShadowDrawCalls() const override { return _shadowDrawCalls; }
    int ScreenPassDrawCalls() const override { return _screenDrawCalls; }
    int UIDrawCalls() const override { return _uiDrawCalls; }
    float TextureAnisotropy() const override { return _aniso; }
    std::string Description() const override { return _description; }

    void Release(GpuResourceKind kind, uint32_t id, uint32_t context);

private:
    GLProgram* Program(const std::string& file, const std::vector<std::string>& defines, const ShaderInfo* info);
    // Caches by the address of the shader info, so the string key in Program is built only for the
    // first draw with a shader. Whatever Program returned is kept, including a fallback or null,
    // so a failing shader is not compiled again for each draw.
    GLProgram* ProgramFor(const Material& m) {
        const ShaderInfo* info = &m.Shader();
        auto it = _materialPrograms.find(info);
        if (it != _materialPrograms.end()) return it->second;
        GLProgram* p = Program(info->file, info->defines, info);
        _materialPrograms.emplace(info, p);
        return p;
    }
    // Engine programs, resolved once into a member slot so frames look nothing up by name.
    GLProgram* Internal(GLProgram*& slot, const char* file, const char* define = nullptr) {
        if (!slot) slot = define ? Program(file, {define}, nullptr) : Program(file, {}, nullptr);
        return slot;
    }
    const MeshGL* MeshFor(const Mesh& mesh);
    GLuint TextureFor(const Texture& tex);
    TargetGL* TargetFor(const RenderTexture& rt);
    SceneTargets& SceneFor(int w, int h);
    void DestroyScene(SceneTargets& s);
    void EnsureShadowMap(int size);

    void BeginFrameCounters();
    void SetViewUniforms(GLProgram& p, const FrameData& f, const glm::mat4& viewProj);
    void ApplyMaterial(GLProgram& p, const Material& m, const MaterialProperties* block);
    void ApplyState(const ShaderInfo& s);
    void BindInstances(uint32_t firstInstance);
    void DrawItems(const DrawItem* items, size_t count, const FrameData& f, bool shadowPass);
    void DrawDynamic(const DynamicDraw& d, const FrameData& f);
    void DrawUIList(const UIDrawList& list, bool worldSpace, const glm::mat4& viewProj, int w, int h, bool encode);
    void FullscreenPass(GLProgram& p);
    void PostProcess(const FrameData& f, SceneTargets& s);

    Window& _window;
    uint32_t _context;
    std::string _description;
    bool _hdr = false;
    float _aniso = 1.0f;
    // A renderer that rasterises on the processor: its glGenerateMipmap first compiles a blit
    // program for every texture layout, a good part of a second before the first frame, so the
    // device makes the mipmap chains itself (MipChain).
    bool _cpuRasterizer = false;
    // Owns the programs. The material map and the slots below hold plain pointers into it, so an
    // entry must not be removed while they are in use.
    std::unordered_map<std::string, std::unique_ptr<GLProgram>> _programs;
    std::unordered_map<const ShaderInfo*, GLProgram*> _materialPrograms;
    GLProgram* _shadowProgram = nullptr;
    GLProgram* _shadowDissolveProgram = nullptr;
    GLProgram* _skyProgram = nullptr;
    GLProgram* _outlineProgram = nullptr;
    GLProgram* _debugProgram = nullptr;
    GLProgram* _uiProgram = nullptr;
    GLProgram* _prefilterProgram = nullptr;
    GLProgram* _downProgram = nullptr;
    GLProgram* _upProgram = nullptr;
    GLProgram* _compositeProgram = nullptr;
    GLProgram* _fxaaProgram = nullptr;
    std::vector<MeshGL> _meshes;  // index = gpu id - 1
    // The free lists hold zero-based slot indices, while ids are one-based, so taking a slot from
    // them adds 1.
    std::vector<uint32_t> _freeMeshes;
    std::vector<GLuint> _textures;
    std::vector<uint32_t> _freeTextures;
    std::vector<TargetGL> _targets;
    std::vector<uint32_t> _freeTargets;
    std::vector<SceneTargets> _scenes;
    GLuint _instanceVbo = 0;
    // Size in bytes of the storage behind the instance buffer. It only grows, as do the dynamic
    // and UI capacities, so steady frames reuse the same storage.
    size_t _instanceCapacity = 0;
    GLuint _dynVao = 0, _dynVbo = 0;
    size_t _dynCapacity = 0;
    GLuint _uiVao = 0, _uiVbo = 0;
    size_t _uiCapacity = 0;
    // A vertex array with no attributes enabled, for passes whose triangle is made in the shader;
    // it keeps arrays of the last drawn mesh out of them.
    GLuint _emptyVao = 0;
    GLuint _shadowFbo = 0, _shadowTex = 0;
    int _shadowSize = 0;
    // Raised once for each DrawView. A program whose own serial equals it already has this view's
    // uniforms.
    uint64_t _viewSerial = 0;
    // Raised by each SceneFor call and stamped on the set it returns, to find the least recently
    // used one.
    uint64_t _useClock = 0;
    // These four fields remember what ApplyMaterial last set, so that consecutive draws with the
    // same program and material can skip it. They are compared and never dereferenced.
    const Material* _lastMaterial = nullptr;
    const MaterialProperties* _lastBlock = nullptr;
    uint32_t _lastMaterialVersion = 0;
    GLProgram* _lastProgram = nullptr;
    // True between Present and the next drawing call. It starts true so that the first frame
    // resets the counters as well.
    bool _presented = true;
    // Set when a view was composited into the window; if it is still false at Present, the window
    // is cleared to black.
    bool _drewScreen = false;
    int _drawCalls = 0, _shadowDrawCalls = 0, _screenDrawCalls = 0, _uiDrawCalls = 0;
    // Kept as a member so its memory is reused from view to view.
    std::vector<DynamicVertex> _scratchLines;
};

// The hook is a plain function pointer with no room for a device, hence the global. With no live
// device it does nothing: the destructor has already deleted the GL objects.
void ReleaseHook(GpuResourceKind kind, uint32_t id, uint32_t context) {
    if (g_liveDevice) g_liveDevice->Release(kind, id, context);
}

// sRGB encoding by table: the linear value from which each code rounds up, so an encode is a
// search instead of a power, and agrees with LinearToSrgb8.
struct SrgbTables {
    float decode[256];
    float roundUp[255];
    SrgbTables() {
        for (int i = 0; i < 256; ++i) decode[i] = Srgb8ToLinear(static_cast<uint8_t>(i));
        for (int i = 0; i < 255; ++i) {
            float lo = decode[i], hi = decode[i + 1];
            // Bisects between the linear values of codes i and i + 1. `hi` encodes above i all the
            // way through and `lo` does not, so `hi` closes in on the first value that rounds up.
            // Forty halvings go beyond float precision.
            for (int k = 0; k < 40; ++k) {
                const float mid = 0.5f * (lo + hi);
                (LinearToSrgb8(mid) > i ? hi : lo) = mid;
            }
            roundUp[i] = hi;
        }
    }
    uint8_t Encode(float v) const {
        // Counts the thresholds at or below v, and that count is the code: 0.0 passes none and
        // gives 0, while 1.0 passes all 255 and gives 255. The binary search takes about eight
        // comparisons.
        return static_cast<uint8_t>(std::upper_bound(std::begin(roundUp), std::end(roundUp), v) - std::begin(roundUp));
    }
};

// The levels below level 0, each texel the mean of the (up to) 2x2 texels above it, sRGB colour
// averaged as light, as a GL's own mipmap generation does; uploaded to the bound texture.
void UploadMipChain(const Texture& tex, GLint internalFormat, GLenum format) {
    // Built on the first call and kept, because filling it costs thousands of power evaluations.
    static const SrgbTables Tables;
    const int channels = tex.Format() == TextureFormat::R8 ? 1 : 4;
    const bool srgb = channels == 4 && !tex.linear;
    int w = tex.Width(), h = tex.Height();
    std::vector<uint8_t> above(tex.Pixels().begin(), tex.Pixels().end()), below;
    // Runs until both sides are 1, since GL treats a texture with a mipmap filter and missing
    // levels as incomplete. A 256x64 image gets eight levels here: 128x32, 64x16, and so on
    // through 2x1 to 1x1.
    for (GLint level = 1; w > 1 || h > 1; ++level) {
        // An odd size rounds down: a width of 5 gives 2 texels made from columns 0-1 and 2-3. A
        // side that has reached 1 stays there.
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        below.resize(static_cast<size_t>(nw) * static_cast<size_t>(nh) * static_cast<size_t>(channels));
        for (int y = 0; y < nh; ++y) {
            // The clamps matter once one side is down to 1: both rows, or both columns, are then
            // index 0, and the same texels count twice instead of being read past the end.
            const size_t r0 = static_cast<size_t>(std::min(2 * y, h - 1)) * static_cast<size_t>(w);
            const size_t r1 = static_cast<size_t>(std::min(2 * y + 1, h - 1)) * static_cast<size_t>(w);
            for (int x = 0; x < nw; ++x) {
                const size_t c0 = static_cast<size_t>(std::min(2 * x, w - 1));
                const size_t c1 = static_cast<size_t>(std::min(2 * x + 1, w - 1));
                const uint8_t* t[4] = {&above[(r0 + c0) * channels], &above[(r0 + c1) * channels],
                                       &above[(r1 + c0) * channels], &above[(r1 + c1) * channels]};
                uint8_t* out = &below[(static_cast<size_t>(y) * static_cast<size_t>(nw) + static_cast<size_t>(x)) *
                                      static_cast<size_t>(channels)];
                for (int c = 0; c < channels; ++c) {
                    // Red, green and blue are decoded, averaged and encoded again. Two texels of 0
                    // and two of 255 average to 0.5 in light and store as 188; averaging the bytes
                    // would give a darker 128.
                    if (srgb && c < 3) {
                        const float sum = Tables.decode[t[0][c]] + Tables.decode[t[1][c]] + Tables.decode[t[2][c]] +
                                          Tables.decode[t[3][c]];
                        out[c] = Tables.Encode(sum * 0.25f);
                    } else {
                        // Alpha, single-channel and linear data are averaged as stored. The added
                        // 2 rounds to nearest: 10, 10, 11, 11 sum to 42, and 44 / 4 is 11.
                        out[c] = static_cast<uint8_t>((t[0][c] + t[1][c] + t[2][c] + t[3][c] + 2) / 4);
                    }
                }
            }
        }
        glTexImage2D(GL_TEXTURE_2D, level, internalFormat, nw, nh, 0, format, GL_UNSIGNED_BYTE, below.data());
        // The level just made becomes the source for the next one, and the old source's memory is
        // reused for output.
        std::swap(above, below);
        w = nw;
        h = nh;
    }
}

// Compares whole names one by one, so an extension whose name merely begins with the wanted text
// does not match.
bool HasExtension(const char* name) {
    GLint n = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i) {
        const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (e && std::strcmp(e, name) == 0) return true;
    }
    return false;
}

// Creates the buffers and vertex arrays, test-compiles the main shaders and reads what the driver
// offers. The device is registered for releases only at the end, so a failed Init leaves an
// existing live device in place. The window's context must already be current.
bool GLDevice::Init(std::string& outError) {
    // Either extension allows rendering to half-float colour. Without one SceneFor falls back to
    // 8-bit targets, where values above 1 are cut off before bloom and tone mapping.
    _hdr = HasExtension("GL_EXT_color_buffer_float") || HasExtension("GL_EXT_color_buffer_half_float");
    float maxAniso = 0.0f;
    if (HasExtension("GL_EXT_texture_filter_anisotropic"))
        glGetFloatv(0x84FF, &maxAniso);  // GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
    glGenBuffers(1, &_instanceVbo);
    glGenVertexArrays(1, &_dynVao);
    glGenBuffers(1, &_dynVbo);
    glGenVertexArrays(1, &_uiVao);
    glGenBuffers(1, &_uiVbo);
    glGenVertexArrays(1, &_emptyVao);
    // Both vertex arrays share one layout: position at 0, uv at 2, colour at 3. Location 1 and the
    // instance columns stay disabled, and DrawDynamic supplies constants for them. Each pointer
    // remembers the buffer name bound here, so the buffers can later get larger storage without
    // repeating this setup.
    for (GLuint vao : {_dynVao, _uiVao}) {
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vao == _dynVao ? _dynVbo : _uiVbo);
        const GLsizei stride = sizeof(DynamicVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(DynamicVertex, position)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynamicVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(DynamicVertex, color)));
    }
    glBindVertexArray(0);
    // The check covers size alone. The UI array is described with DynamicVertex offsets, so the
    // order of the fields must agree too.
    static_assert(sizeof(UIVertex) == sizeof(DynamicVertex), "UI and dynamic vertices share one layout");
    // Compile the core programs now so a broken shader is reported at start-up.
    for (const char* f : {"lit.glsl", "sky.glsl", "post.glsl", "ui.glsl"}) {
        std::vector<std::string> defs;
        if (std::strcmp(f, "post.glsl") == 0) defs = {"COMPOSITE"};
        std::string err;
        // The built program is dropped straight away; only success matters here. Program builds
        // the ones that are kept on first use, and shaders outside this list report their errors
        // then.
        if (!GLProgram::Build(f, defs, nullptr, err)) {
            outError = err;
            return false;
        }
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Without the extension maxAniso is still 0, which TextureAnisotropyFor raises to 1, meaning
    // off.
    _aniso = TextureAnisotropyFor(renderer ? renderer : "", maxAniso);
    _cpuRasterizer = IsCpuRasterizer(renderer ? renderer : "");
    _description = std::string(version ? version : "?") + " on " + (renderer ? renderer : "?") +
                   (_hdr ? ", HDR targets" : ", 8-bit targets") +
                   (_aniso > 1.0f ? ", " + std::to_string(static_cast<int>(_aniso)) + "x anisotropic"
                                  : ", no anisotropic filtering");
    g_liveDevice = this;
    GpuResource::SetReleaseHook(&ReleaseHook);
    return true;
}

// Deletes all GL objects, so the window and its context must still exist. The global pointer is
// cleared first, and only if it is this device's, because a newer device may have taken it over.
GLDevice::~GLDevice() {
    if (g_liveDevice == this) g_liveDevice = nullptr;
    _programs.clear();
    for (MeshGL& m : _meshes) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    }
    for (GLuint t : _textures)
        if (t) glDeleteTextures(1, &t);
    for (TargetGL& t : _targets) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.color) glDeleteTextures(1, &t.color);
    }
    for (SceneTargets& s : _scenes) DestroyScene(s);
    glDeleteBuffers(1, &_instanceVbo);
    glDeleteBuffers(1, &_dynVbo);
    glDeleteBuffers(1, &_uiVbo);
    glDeleteVertexArrays(1, &_dynVao);
    glDeleteVertexArrays(1, &_uiVao);
    glDeleteVertexArrays(1, &_emptyVao);
    if (_shadowFbo) glDeleteFramebuffers(1, &_shadowFbo);
    if (_shadowTex) glDeleteTextures(1, &_shadowTex);
}

// Frees the GL objects of one slot and offers the slot for reuse. Ids from another device are
// ignored, since the same number could name an unrelated object here. Each case checks that the
// slot is in use, so a second release cannot put it on the free list twice and hand it to two
// resources.
void GLDevice::Release(GpuResourceKind kind, uint32_t id, uint32_t context) {
    if (context != _context || id == 0) return;
    const size_t i = id - 1;
    switch (kind) {
        case GpuResourceKind::Mesh:
            if (i < _meshes.size() && _meshes[i].vao) {
                glDeleteVertexArrays(1, &_meshes[i].vao);
                glDeleteBuffers(1, &_meshes[i].vbo);
                glDeleteBuffers(1, &_meshes[i].ibo);
                _meshes[i] = MeshGL();
                _freeMeshes.push_back(static_cast<uint32_t>(i));
            }
            break;
        case GpuResourceKind::Texture:
            if (i < _textures.size() && _textures[i]) {
                glDeleteTextures(1, &_textures[i]);
                _textures[i] = 0;
                _freeTextures.push_back(static_cast<uint32_t>(i));
            }
            break;
        case GpuResourceKind::RenderTarget:
            if (i < _targets.size() && _targets[i].fbo) {
                glDeleteFramebuffers(1, &_targets[i].fbo);
                glDeleteTextures(1, &_targets[i].color);
                _targets[i] = TargetGL();
                _freeTargets.push_back(static_cast<uint32_t>(i));
            }
            break;
    }
}

// Finds or builds a program under a key of file and defines, for example "post.glsl|COMPOSITE". On
// a build error it logs and returns the plain lit program in its place. The recursion ends there,
// because plain lit has no fallback and yields null if it fails itself.
GLProgram* GLDevice::Program(const std::string& file, const std::vector<std::string>& defines, const ShaderInfo* info) {
    std::string key = file;
    for (const std::string& d : defines) key += "|" + d;
    auto it = _programs.find(key);
    if (it != _programs.end()) return it->second.get();
    std::string error;
    auto p = GLProgram::Build(file, defines, info, error);
    if (!p) {
        Log::Error("{}", error);
        // Fall back to the plain lit program so a broken shader shows as an untextured body.
        if (file != "lit.glsl" || !defines.empty()) {
            GLProgram* fallback = Program("lit.glsl", {}, &ShaderInfo::Default());
            _programs[key] = nullptr;
            return fallback;
        }
        return nullptr;
    }
    GLProgram* raw = p.get();
    _programs[key] = std::move(p);
    return raw;
}

// Returns the GL copy of a mesh, uploading it when it is new to this device or its version has
// changed; null for a mesh without vertices or indices. The pointer leads into a vector that may
// grow, so it is good only until the next MeshFor call.
const MeshGL* GLDevice::MeshFor(const Mesh& mesh) {
    if (mesh.vertices.empty() || mesh.indices.empty()) return nullptr;
    // An id stamped with another context number counts as none, so the mesh gets a slot of its own
    // on this device.
    uint32_t id = mesh.GpuContext() == _context ? mesh.GpuId() : 0;
    if (id == 0) {
        if (!_freeMeshes.empty()) {
            id = _freeMeshes.back() + 1;
            _freeMeshes.pop_back();
        } else {
            _meshes.emplace_back();
            id = static_cast<uint32_t>(_meshes.size());
        }
        mesh.SetGpu(id, _context, 0);
    }
    MeshGL& m = _meshes[id - 1];
    if (!m.vao || mesh.GpuVersion() != mesh.Version()) {
        if (!m.vao) {
            glGenVertexArrays(1, &m.vao);
            glGenBuffers(1, &m.vbo);
            glGenBuffers(1, &m.ibo);
        }
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        // The index buffer binding is part of the vertex array's state, so it has to be bound
        // while the mesh's array is; draws then find it without binding it again.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
        // Mesh vertices carry no colour here. With the array off, the shader reads the constant
        // that DrawItems sets for location 3.
        glDisableVertexAttribArray(3);
        for (int c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(static_cast<GLuint>(InstanceAttrib + c));
            // A divisor of 1 advances the matrix once per instance instead of once per vertex. The
            // pointers themselves are set before each draw by BindInstances.
            glVertexAttribDivisor(static_cast<GLuint>(InstanceAttrib + c), 1);
        }
        // Unbound so that later buffer or attribute calls cannot alter this mesh's recorded state
        // by accident.
        glBindVertexArray(0);
        m.indexCount = static_cast<GLsizei>(mesh.indices.size());
        // Recording the version last is what stops the next draw from uploading again.
        mesh.SetGpu(id, _context, mesh.Version());
    }
    return &m;
}

// Returns the GL name for a texture, uploading new or changed pixels first. An upload binds to
// whichever unit is active, so callers select the target unit before calling. Filter, wrap and
// encoding settings are applied only during an upload, so a change to them shows after the next
// Apply.
GLuint GLDevice::TextureFor(const Texture& tex) {
    uint32_t id = tex.GpuContext() == _context ? tex.GpuId() : 0;
    if (id == 0) {
        if (!_freeTextures.empty()) {
            id = _freeTextures.back() + 1;
            _freeTextures.pop_back();
        } else {
            _textures.push_back(0);
            id = static_cast<uint32_t>(_textures.size());
        }
        tex.SetGpu(id, _context, 0);
    }
    GLuint& gl = _textures[id - 1];
    if (!gl || tex.GpuVersion() != tex.Version()) {
        if (!gl) glGenTextures(1, &gl);
        glBindTexture(GL_TEXTURE_2D, gl);
        // Rows are packed tightly. GL's default alignment of 4 would expect padding after each row
        // of, say, a 3-pixel-wide R8 image and read it skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const bool r8 = tex.Format() == TextureFormat::R8;
        // The sRGB format makes the sampler return linear light. Textures marked linear, and R8
        // ones, are returned as stored.
        const GLint internalFormat = r8 ? GL_R8 : tex.linear ? GL_RGBA8 : GL_SRGB8_ALPHA8;
        const GLenum format = r8 ? GL_RED : GL_RGBA;
        // This call leaves the storage mutable, so a texture that has been resized can be uploaded
        // again under the same GL name.
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, tex.Width(), tex.Height(), 0, format, GL_UNSIGNED_BYTE,
                     tex.Pixels().data());
        const bool mips = tex.Mipmaps() && tex.filterMode != FilterMode::Point;
        if (mips && _cpuRasterizer) UploadMipChain(tex, internalFormat, format);
        else if (mips) glGenerateMipmap(GL_TEXTURE_2D);
        // A mipmap filter is chosen only when a chain was made above; using one without the chain
        // would leave the texture incomplete. Bilinear reads the nearest level and Trilinear
        // blends two levels.
        GLint minF =
            tex.filterMode == FilterMode::Point ? GL_NEAREST
            : mips ? (tex.filterMode == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                   : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                        tex.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
        GLint wrap = tex.wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        if (mips && _aniso > 1.0f) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, _aniso);
        tex.SetGpu(id, _context, tex.Version());
    }
    return gl;
}

// Returns the framebuffer for a render texture, creating it on first use at the size the texture
// has then. Creation binds both a texture and a framebuffer, so callers bind their own afterwards.
// The pointer is good until another target is added.
TargetGL* GLDevice::TargetFor(const RenderTexture& rt) {
    uint32_t id = rt.GpuContext() == _context ? rt.GpuId() : 0;
    if (id == 0) {
        if (!_freeTargets.empty()) {
            id = _freeTargets.back() + 1;
            _freeTargets.pop_back();
        } else {
            _targets.emplace_back();
            id = static_cast<uint32_t>(_targets.size());
        }
        rt.SetGpu(id, _context, rt.Version());
    }
    TargetGL& t = _targets[id - 1];
    if (!t.fbo) {
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, rt.Width(), rt.Height());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        t.width = rt.Width();
        t.height = rt.Height();
    }
    return &t;
}

// Resetting the struct at the end clears the names, so a repeated call finds nothing to delete.
void GLDevice::DestroyScene(SceneTargets& s) {
    if (s.fbo) glDeleteFramebuffers(1, &s.fbo);
    if (s.color) glDeleteTextures(1, &s.color);
    if (s.depth) glDeleteRenderbuffers(1, &s.depth);
    if (s.ldrFbo) glDeleteFramebuffers(1, &s.ldrFbo);
    if (s.ldrTex) glDeleteTextures(1, &s.ldrTex);
    for (auto& l : s.bloom) {
        glDeleteFramebuffers(1, &l.fbo);
        glDeleteTextures(1, &l.tex);
    }
    s = SceneTargets();
}

// Returns the off-screen set for a size, reusing a match or building one, with three sets kept at
// most. The reference points into a vector that a later call may grow or shrink, so it must not be
// held beyond the current view. Building a set changes the framebuffer and texture bindings.
SceneTargets& GLDevice::SceneFor(int w, int h) {
    ++_useClock;
    for (SceneTargets& s : _scenes)
        if (s.width == w && s.height == h) {
            s.lastUse = _useClock;
            return s;
        }
    // A window resize leaves old sizes behind; keep a few (screen, icons) and drop the oldest.
    if (_scenes.size() >= 3) {
        // The clock only rises, so the smallest stamp belongs to the set that has gone unused
        // longest. Its GL objects are deleted before the entry is erased, since the struct frees
        // nothing.
        auto oldest =
            std::min_element(_scenes.begin(), _scenes.end(),
                             [](const SceneTargets& a, const SceneTargets& b) { return a.lastUse < b.lastUse; });
        DestroyScene(*oldest);
        _scenes.erase(oldest);
    }
    SceneTargets s;
    s.width = w;
    s.height = h;
    s.lastUse = _useClock;
    auto makeTex = [](GLuint& tex, GLenum fmt, int tw, int th) {
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexStorage2D(GL_TEXTURE_2D, 1, fmt, tw, th);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    };
    const GLenum hdrFmt = _hdr ? GL_RGBA16F : GL_RGBA8;
    makeTex(s.color, hdrFmt, w, h);
    glGenRenderbuffers(1, &s.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, s.depth);
    // The stencil bits are needed for the outlines, which mark their targets there.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &s.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("render: scene target {}x{} is incomplete", w, h);
    makeTex(s.ldrTex, GL_RGBA8, w, h);
    glGenFramebuffers(1, &s.ldrFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s.ldrFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.ldrTex, 0);
    // The glow starts at a quarter of the screen: it is blurred anyway, and on phones (and
    // software GL) the first full-size levels would cost more than the rest of the frame.
    int bw = std::max(1, w / 4), bh = std::max(1, h / 4);
    // Stops at five levels or when a side would fall below 4. A 1280x720 view gets 320x180,
    // 160x90, 80x45, 40x22 and 20x11. A view under 16 pixels on a side gets none, and PostProcess
    // then leaves bloom out.
    for (int i = 0; i < 5 && bw >= 4 && bh >= 4; ++i) {
        SceneTargets::Level l;
        l.w = bw;
        l.h = bh;
        makeTex(l.tex, hdrFmt, bw, bh);
        glGenFramebuffers(1, &l.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, l.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, l.tex, 0);
        s.bloom.push_back(l);
        bw /= 2;
        bh /= 2;
    }
    _scenes.push_back(s);
    return _scenes.back();
}

// Makes the depth texture and framebuffer for shadows, square and between 256 and 4096. The clamp
// comes before the comparison: a setting of 8192 becomes 4096 and matches the existing map, where
// comparing the raw value would rebuild it for each view.
void GLDevice::EnsureShadowMap(int size) {
    size = std::clamp(size, 256, 4096);
    if (_shadowSize == size) return;
    if (_shadowFbo) glDeleteFramebuffers(1, &_shadowFbo);
    if (_shadowTex) glDeleteTextures(1, &_shadowTex);
    glGenTextures(1, &_shadowTex);
    glBindTexture(GL_TEXTURE_2D, _shadowTex);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, size, size);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a shadow sampler returns how much of the texel neighbourhood passes the
    // depth test instead of the depth, and linear filtering can smooth that result.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTex, 0);
    // The framebuffer has no colour attachment, so drawing to and reading from colour are switched
    // off.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    _shadowSize = size;
}

// Only the first call after a Present resets the counters, so the totals cover all views of a
// frame and its UI.
void GLDevice::BeginFrameCounters() {
    if (!_presented) return;
    _presented = false;
    _drewScreen = false;
    _drawCalls = _shadowDrawCalls = _screenDrawCalls = _uiDrawCalls = 0;
}

// Sends camera, light, fog and shadow values to a program once per view; a program keeps its
// uniforms, so later draws in the view return at the serial check. The program must already be in
// use, because glUniform acts on the current one. Uniforms it lacks have location -1, which GL
// ignores.
void GLDevice::SetViewUniforms(GLProgram& p, const FrameData& f, const glm::mat4& viewProj) {
    if (p.viewSerial == _viewSerial) return;
    p.viewSerial = _viewSerial;
    auto loc = [&](EngineUniform u) { return p.Location(u); };
    glUniformMatrix4fv(loc(EngineUniform::ViewProj), 1, GL_FALSE, &viewProj[0][0]);
    glUniformMatrix4fv(loc(EngineUniform::View), 1, GL_FALSE, &f.view[0][0]);
    glUniform3fv(loc(EngineUniform::CameraPos), 1, &f.cameraPosition.x);
    glUniform1f(loc(EngineUniform::Time), f.time);
    // Without a sun its colour goes in as black, so the program needs no separate switch. Fog
    // density and shadow strength are set to 0 below in the same manner.
    glm::vec3 sunColor = f.hasSun ? f.sunColor : glm::vec3(0.0f);
    glUniform3fv(loc(EngineUniform::SunDir), 1, &f.sunDirection.x);
    glUniform3fv(loc(EngineUniform::SunColor), 1, &sunColor.x);
    const RenderSettings& s = f.settings;
    glm::vec3 sky = s.ambientSky.Rgb() * s.ambientIntensity, eq = s.ambientEquator.Rgb() * s.ambientIntensity,
              gr = s.ambientGround.Rgb() * s.ambientIntensity;
    glUniform3fv(loc(EngineUniform::AmbientSky), 1, &sky.x);
    glUniform3fv(loc(EngineUniform::AmbientEquator), 1, &eq.x);
    glUniform3fv(loc(EngineUniform::AmbientGround), 1, &gr.x);
    glm::vec4 fog(s.fogColor.Rgb(), s.fog && f.gameCamera ? s.fogDensity : 0.0f);
    glUniform4fv(loc(EngineUniform::Fog), 1, &fog.x);
    glUniform1f(loc(EngineUniform::FogStart), s.fogStart);
    glUniformMatrix4fv(loc(EngineUniform::ShadowMatrix), 1, GL_FALSE, &f.shadowViewProjection[0][0]);
    // Strength, bias, the size of one shadow texel (1/2048 for a 2048 map) and the soft flag. The
    // max keeps the division valid while no shadow map has been made.
    glm::vec4 sp(f.shadows ? f.shadowStrength : 0.0f, f.shadowBias, 1.0f / std::max(1, _shadowSize),
                 f.softShadows ? 1.0f : 0.0f);
    glUniform4fv(loc(EngineUniform::ShadowParams), 1, &sp.x);
    glUniform1i(loc(EngineUniform::ShadowMap), ShadowUnit);
    glm::vec4 pos[4] = {}, col[4] = {};
    // At most four point lights are sent, the first in the list, so their order decides which ones
    // count. Unused entries are zero.
    const int n = std::min<int>(4, static_cast<int>(f.pointLights.size()));
    for (int i = 0; i < n; ++i) {
        pos[i] = glm::vec4(f.pointLights[static_cast<size_t>(i)].position, f.pointLights[static_cast<size_t>(i)].range);
        col[i] = glm::vec4(f.pointLights[static_cast<size_t>(i)].color, 1.0f);
    }
    glUniform4fv(loc(EngineUniform::PointPos), 4, &pos[0].x);
    glUniform4fv(loc(EngineUniform::PointColor), 4, &col[0].x);
    glUniform1i(loc(EngineUniform::PointCount), n);
}

// Sets each material uniform of the program from the first source that has it: the per-object
// block, then the material, then the default the shader declares. The program must be in use.
void GLDevice::ApplyMaterial(GLProgram& p, const Material& m, const MaterialProperties* block) {
    const MaterialProperties& props = m.Properties();
    // Skipped only without a block, since a block's values may differ even at the same address.
    // The version catches edits to the material between two draws.
    if (_lastProgram == &p && _lastMaterial == &m && _lastBlock == block && _lastMaterialVersion == props.Version() &&
        block == nullptr)
        return;
    _lastProgram = &p;
    _lastMaterial = &m;
    _lastBlock = block;
    _lastMaterialVersion = props.Version();
    for (const MaterialUniform& u : p.MaterialUniforms()) {
        const MaterialProperty* v = block ? block->Find(u.propertyId) : nullptr;
        // A block entry without a texture does not hide the material's texture; it falls through
        // to the material's own property.
        if (!v || (u.textureUnit >= 0 && !v->texture)) {
            const MaterialProperty* mv = props.Find(u.propertyId);
            if (mv) v = mv;
        }
        if (u.scaleOffset) {
            // The default is scale 1 and offset 0, which leaves uv unchanged.
            glm::vec4 st = v ? v->scaleOffset : glm::vec4(1, 1, 0, 0);
            glUniform4fv(u.location, 1, &st.x);
            continue;
        }
        if (u.textureUnit >= 0) {
            const Texture* t = v && v->texture ? v->texture.get() : nullptr;
            // Holds the default texture alive until it has been bound, since `t` is only a plain
            // pointer.
            std::shared_ptr<Texture> fallback;
            if (!t) {
                // The declared default is looked up by name. Plain white stands in when there is
                // none or the name is unknown, so the unit always gets a texture.
                fallback = u.declared && !u.declared->defaultTexture.empty()
                               ? ProceduralTextures::ByName(u.declared->defaultTexture)
                               : Texture::White();
                t = fallback ? fallback.get() : Texture::White().get();
            }
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.textureUnit));
            glBindTexture(GL_TEXTURE_2D, TextureFor(*t));
            continue;
        }
        // Values are stored as a vec4, and smaller types take its leading components: a float
        // reads x and a vec3 reads x, y and z.
        glm::vec4 value = v ? v->value : (u.declared ? u.declared->defaultValue : glm::vec4(0.0f));
        switch (u.type) {
            case GL_FLOAT: glUniform1f(u.location, value.x); break;
            case GL_FLOAT_VEC2: glUniform2fv(u.location, 1, &value.x); break;
            case GL_FLOAT_VEC3: glUniform3fv(u.location, 1, &value.x); break;
            case GL_FLOAT_VEC4: glUniform4fv(u.location, 1, &value.x); break;
            case GL_INT: glUniform1i(u.location, static_cast<int>(value.x)); break;
            default: break;
        }
    }
}

// Sets culling, depth writing and blending for one shader. The depth mask it leaves behind also
// governs glClear, which is why DrawView turns it on again before clearing.
void GLDevice::ApplyState(const ShaderInfo& s) {
    if (s.cull == CullMode::Off) glDisable(GL_CULL_FACE);
    else {
        glEnable(GL_CULL_FACE);
        glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
    switch (s.blend) {
        case BlendMode::Opaque: glDisable(GL_BLEND); break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 +
            // 0.5 * 0.5 = 0.75. The colour factors would give 0.5 and make the image too
            // transparent where it is blended over another.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Adds light but keeps the destination alpha, so a glow does not make the background
            // more opaque.
            glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case BlendMode::Premultiplied:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
}

// Points the four matrix columns at the first instance of a draw, since ES 3.0 has no draw call
// with a base instance. For firstInstance 3 the base is 192 bytes, with columns at 192, 208, 224
// and 240. The mesh's vertex array must be bound, because it records these pointers.
void GLDevice::BindInstances(uint32_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    const size_t base = static_cast<size_t>(firstInstance) * sizeof(glm::mat4);
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(static_cast<GLuint>(InstanceAttrib + c), 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<void*>(base + sizeof(glm::vec4) * static_cast<size_t>(c)));
}

// Draws a run of mesh items, either as shadow casters with the depth programs or with their own
// materials. Relies on DrawView having uploaded the instance matrices and bound the framebuffer.
// Items whose mesh is empty or that have no program are skipped.
void GLDevice::DrawItems(const DrawItem* items, size_t count, const FrameData& f, bool shadowPass) {
    GLProgram* shadowProgram = shadowPass ? Internal(_shadowProgram, "shadow.glsl") : nullptr;
    if (shadowPass && !shadowProgram) return;
    for (size_t i = 0; i < count; ++i) {
        const DrawItem& item = items[i];
        const MeshGL* mesh = MeshFor(*item.mesh);
        if (!mesh) continue;
        static const ShaderInfo* const DissolveShader = ShaderInfo::Find("Dissolve");
        // Dissolving materials need their own shadow variant and its material values; all other
        // casters share one program and need only the light's matrix.
        const bool dissolves = shadowPass && &item.material->Shader() == DissolveShader;
        GLProgram* p =
            !shadowPass ? ProgramFor(*item.material)
            : dissolves
                ? (_shadowDissolveProgram
                       ? _shadowDissolveProgram
                       : (_shadowDissolveProgram = Program("shadow.glsl", {"DISSOLVE"}, ShaderInfo::Find("Dissolve"))))
                : shadowProgram;
        if (!p) continue;
        glUseProgram(p->Id());
        if (shadowPass) {
            // Shadow programs use the same serial as SetViewUniforms but receive the light's
            // matrix in place of the camera's, once per view.
            if (p->viewSerial != _viewSerial) {
                p->viewSerial = _viewSerial;
                glUniformMatrix4fv(p->Location(EngineUniform::ViewProj), 1, GL_FALSE, &f.shadowViewProjection[0][0]);
            }
            if (dissolves) ApplyMaterial(*p, *item.material, item.block);
        } else {
            SetViewUniforms(*p, f, f.viewProjection);
            ApplyMaterial(*p, *item.material, item.block);
            ApplyState(item.material->Shader());
            // Belongs to the item and not the material, so it is set for each draw even when
            // ApplyMaterial returned early.
            glUniform1f(p->Location(EngineUniform::ReceiveShadows), item.receiveShadows ? 1.0f : 0.0f);
            // Bounds are fetched only for programs that have the uniform.
            if (p->Location(EngineUniform::BoundsY) >= 0) {
                const Bounds& b = item.mesh->GetBounds();
                glUniform2f(p->Location(EngineUniform::BoundsY), b.Min().y, b.Max().y);
            }
        }
        glBindVertexArray(mesh->vao);
        // The constant white colour for location 3, which is disabled in mesh vertex arrays.
        glVertexAttrib4f(3, 1, 1, 1, 1);
        BindInstances(item.firstInstance);
        // A count of 0 or 1 draws a single instance. The instanced call is used there too, because
        // the matrix comes from attributes that advance per instance.
        if (item.instanceCount > 1)
            glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(item.instanceCount));
        else glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, 1);
        if (shadowPass) ++_shadowDrawCalls;
        else ++_drawCalls;
    }
}

// Draws a range of the vertices that DrawView put in the dynamic buffer. They have neither normals
// nor instance matrices, so constants take their place: a normal pointing up and the identity
// matrix, which leaves positions in world space.
void GLDevice::DrawDynamic(const DynamicDraw& d, const FrameData& f) {
    if (d.vertexCount == 0) return;
    GLProgram* p = ProgramFor(*d.material);
    if (!p) return;
    glUseProgram(p->Id());
    SetViewUniforms(*p, f, f.viewProjection);
    ApplyMaterial(*p, *d.material, d.block);
    ApplyState(d.material->Shader());
    glUniform1f(p->Location(EngineUniform::ReceiveShadows), 0.0f);
    glBindVertexArray(_dynVao);
    glVertexAttrib3f(1, 0, 1, 0);
    glVertexAttrib4f(InstanceAttrib + 0, 1, 0, 0, 0);
    glVertexAttrib4f(InstanceAttrib + 1, 0, 1, 0, 0);
    glVertexAttrib4f(InstanceAttrib + 2, 0, 0, 1, 0);
    glVertexAttrib4f(InstanceAttrib + 3, 0, 0, 0, 1);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.firstVertex), static_cast<GLsizei>(d.vertexCount));
    ++_drawCalls;
}

// Draws one triangle with no vertex data, so the shader has only the vertex index to place it by.
// The caller sets the program, inputs, framebuffer and viewport beforehand.
void GLDevice::FullscreenPass(GLProgram& p) {
    (void)p;
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++_screenDrawCalls;
}

// Renders one view: uploads, shadow map, opaque items, sky, decals, outlines, transparent things,
// world UI, debug lines, then post-processing. The order matters, because later steps test against
// the depth that opaque items wrote and blend over the colour already there.
void GLDevice::DrawView(const FrameData& f) {
    BeginFrameCounters();
    ++_viewSerial;
    // Forgotten for each view, since textures may have changed and other passes may have used the
    // texture units in between.
    _lastMaterial = nullptr;
    _lastProgram = nullptr;
    glFrontFace(GL_CW);
    // Scissoring also limits glClear, so it must be off before the targets are cleared.
    glDisable(GL_SCISSOR_TEST);

    // Per-view uploads: every instance matrix and every dynamic vertex at once.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    // Room for at least one matrix, so the buffer has storage even in an empty view.
    const size_t instBytes = std::max<size_t>(1, f.instances.size()) * sizeof(glm::mat4);
    if (instBytes > _instanceCapacity) {
        // Growing to at least double keeps reallocations rare: with 64 KB in place and 70 KB
        // needed, it goes to 128 KB. The buffer keeps its name, so vertex arrays that refer to it
        // stay valid.
        _instanceCapacity = std::max(instBytes, _instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (!f.instances.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(f.instances.size() * sizeof(glm::mat4)),
                        f.instances.data());

    // Debug lines ride in the dynamic buffer behind the frame's own dynamic vertices.
    _scratchLines.clear();
    for (const DebugDrawLine& l : f.debugLines) {
        _scratchLines.push_back({l.a, {0, 0}, l.color.Vec4()});
        _scratchLines.push_back({l.b, {0, 0}, l.color.Vec4()});
    }
    // With 300 dynamic vertices and 5 lines the buffer holds 310, and the lines start at vertex
    // 300, which is the first vertex given to the GL_LINES draw near the end.
    const size_t dynCount = f.dynamicVertices.size() + _scratchLines.size();
    glBindBuffer(GL_ARRAY_BUFFER, _dynVbo);
    const size_t dynBytes = std::max<size_t>(1, dynCount) * sizeof(DynamicVertex);
    if (dynBytes > _dynCapacity) {
        _dynCapacity = std::max(dynBytes, _dynCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_dynCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (!f.dynamicVertices.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(f.dynamicVertices.size() * sizeof(DynamicVertex)),
                        f.dynamicVertices.data());
    if (!_scratchLines.empty())
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(f.dynamicVertices.size() * sizeof(DynamicVertex)),
                        static_cast<GLsizeiptr>(_scratchLines.size() * sizeof(DynamicVertex)), _scratchLines.data());

    // Shadow map.
    if (f.shadows) {
        EnsureShadowMap(f.settings.shadowResolution);
        glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
        glViewport(0, 0, _shadowSize, _shadowSize);
        // Clearing depth obeys the depth mask, and the previous view ended with it off.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        // Both faces are drawn, so open or thin meshes cast shadows from either side.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes stored depths away from the light, more on steep slopes, so that lit surfaces do
        // not shadow themselves in stripes.
        glPolygonOffset(1.5f, 3.0f);
        DrawItems(f.shadowCasters.data(), f.shadowCasters.size(), f, true);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    // Done after the shadow pass, which may have created a new map or bound textures elsewhere.
    // Without shadows the texture may be 0, and the strength sent to the programs is then 0 too.
    glActiveTexture(GL_TEXTURE0 + ShadowUnit);
    glBindTexture(GL_TEXTURE_2D, _shadowTex);

    // Scene colour pass into the HDR target.
    SceneTargets& s = SceneFor(f.width, f.height);
    // Bound only after SceneFor, which binds framebuffers of its own when it builds a new set.
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glViewport(0, 0, f.width, f.height);
    // glClear obeys these write masks, and PostProcess leaves depth writes off.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // A camera that clears only depth, or nothing, starts from transparent black, so PostProcess
    // can blend its image over what is already in the window.
    glm::vec4 clear = f.clearFlags == CameraClearFlags::SolidColor ? Vec(f.clearColor)
                      : f.clearFlags == CameraClearFlags::Skybox   ? glm::vec4(0, 0, 0, 1)
                                                                   : glm::vec4(0.0f);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClearDepthf(1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Accepts equal depth, so something drawn exactly on the far plane still passes against the
    // cleared 1.0; a strict test would reject it.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_STENCIL_TEST);

    DrawItems(f.opaque.data(), f.opaque.size(), f, false);

    // Drawn after the opaque items with depth testing on, so pixels they cover can be rejected
    // before they are shaded. Depth writes are off to leave the buffer to real geometry.
    if (f.clearFlags == CameraClearFlags::Skybox) {
        if (GLProgram* sky = Internal(_skyProgram, "sky.glsl")) {
            glUseProgram(sky->Id());
            glm::mat4 inv = glm::inverse(f.viewProjection);
            glUniformMatrix4fv(sky->Location(EngineUniform::InvViewProj), 1, GL_FALSE, &inv[0][0]);
            const RenderSettings& rs = f.settings;
            glm::vec3 z = rs.skyZenith.Rgb(), h = rs.skyHorizon.Rgb(), g = rs.groundColor.Rgb();
            glUniform3fv(sky->Location(EngineUniform::SkyZenith), 1, &z.x);
            glUniform3fv(sky->Location(EngineUniform::SkyHorizon), 1, &h.x);
            glUniform3fv(sky->Location(EngineUniform::SkyGround), 1, &g.x);
            glUniform3fv(sky->Location(EngineUniform::SunDir), 1, &f.sunDirection.x);
            glm::vec3 sc = f.hasSun ? f.sunColor : glm::vec3(0.0f);
            glUniform3fv(sky->Location(EngineUniform::SunColor), 1, &sc.x);
            glUniform1f(sky->Location(EngineUniform::SunSize), rs.sunSize);
            glUniform1f(sky->Location(EngineUniform::SunIntensity), rs.sunIntensity);
            glDisable(GL_BLEND);
            glDisable(GL_CULL_FACE);
            glDepthMask(GL_FALSE);
            glBindVertexArray(_emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++_drawCalls;
        }
    }

    // Decals sit on the opaque surfaces, pulled a little towards the camera.
    if (!f.decalDraws.empty()) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        // The list holds indices into dynamicDraws. The negative offset keeps decals from
        // flickering against the surface they lie on.
        for (uint32_t i : f.decalDraws) DrawDynamic(f.dynamicDraws[i], f);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Outlines: mark the targets in the stencil, then draw their grown silhouettes around them.
    if (!f.outlines.empty()) {
        if (GLProgram* op = Internal(_outlineProgram, "outline.glsl")) {
            glUseProgram(op->Id());
            glUniformMatrix4fv(op->Location(EngineUniform::ViewProj), 1, GL_FALSE, &f.viewProjection[0][0]);
            glEnable(GL_STENCIL_TEST);
            glDisable(GL_BLEND);
            glDisable(GL_CULL_FACE);
            // With depth testing off, an outline shows even where its object is hidden behind
            // something.
            glDisable(GL_DEPTH_TEST);
            glDepthMask(GL_FALSE);
            for (const OutlineDraw& o : f.outlines) {
                // Cleared for each outline, so the silhouette of one does not cut into the ring of
                // another.
                glClear(GL_STENCIL_BUFFER_BIT);
                glStencilFunc(GL_ALWAYS, 1, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
                // The first pass writes 1 to the stencil where the object covers the screen, at
                // width 0 and with colour writes off.
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                glUniform1f(op->Location(EngineUniform::OutlineWidth), 0.0f);
                for (uint32_t i = 0; i < o.itemCount; ++i) {
                    const DrawItem& item = f.outlineItems[o.firstItem + i];
                    if (const MeshGL* m = MeshFor(*item.mesh)) {
                        glBindVertexArray(m->vao);
                        BindInstances(item.firstInstance);
                        glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr, 1);
                        ++_drawCalls;
                    }
                }
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                // The second pass draws the widened shape where the stencil is not 1, which leaves
                // just the rim. It no longer changes the stencil, so the object's parts all test
                // against the same mark.
                glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                glm::vec4 c = o.color.Vec4();
                glUniform4fv(op->Location(EngineUniform::OutlineColor), 1, &c.x);
                glUniform1f(op->Location(EngineUniform::OutlineWidth), o.width);
                for (uint32_t i = 0; i < o.itemCount; ++i) {
                    const DrawItem& item = f.outlineItems[o.firstItem + i];
                    if (const MeshGL* m = MeshFor(*item.mesh)) {
                        glBindVertexArray(m->vao);
                        BindInstances(item.firstInstance);
                        glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr, 1);
                        ++_drawCalls;
                    }
                }
            }
            // Later passes count on depth testing being on and the stencil test off.
            glDisable(GL_STENCIL_TEST);
            glEnable(GL_DEPTH_TEST);
        }
    }

    // Transparent things back to front, meshes and dynamic geometry interleaved.
    for (const TransparentEntry& e : f.transparentOrder) {
        if (e.dynamic) {
            DrawDynamic(f.dynamicDraws[e.index], f);
        } else {
            DrawItems(&f.transparent[e.index], 1, f, false);
        }
    }

    // Drawn into the scene target with depth testing, so nearer objects hide it and
    // post-processing affects it. Encoding is off here, while Present turns it on because it draws
    // straight to the window.
    for (const UIDrawList* l : f.worldUI) DrawUIList(*l, true, f.viewProjection, f.width, f.height, false);

    if (!_scratchLines.empty()) {
        if (GLProgram* dp = Internal(_debugProgram, "debug.glsl")) {
            glUseProgram(dp->Id());
            glUniformMatrix4fv(dp->Location(EngineUniform::ViewProj), 1, GL_FALSE, &f.viewProjection[0][0]);
            glDisable(GL_BLEND);
            // Lines are tested against the scene's depth but do not write to it.
            glDepthMask(GL_FALSE);
            glBindVertexArray(_dynVao);
            glDrawArrays(GL_LINES, static_cast<GLint>(f.dynamicVertices.size()),
                         static_cast<GLsizei>(_scratchLines.size()));
            ++_drawCalls;
        }
    }

    PostProcess(f, s);
    glBindVertexArray(0);
}

// Turns the scene target into the final image: optional bloom, a composite with grading and tone
// mapping, and optional FXAA. Each fullscreen pass overwrites its target except where blending is
// enabled, so the depth, cull and blend state set here must hold throughout.
void GLDevice::PostProcess(const FrameData& f, SceneTargets& s) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    const bool effects = f.postProcessing && f.screenEffectsEnabled;
    // The last condition covers views too small to have bloom levels, which makes the accesses to
    // level 0 valid.
    const bool bloom = effects && f.post.bloomEnabled && f.post.bloomIntensity > 0.0f && !s.bloom.empty();
    glActiveTexture(GL_TEXTURE0);
    if (bloom) {
        GLProgram* pre = Internal(_prefilterProgram, "post.glsl", "BLOOM_PREFILTER");
        GLProgram* down = Internal(_downProgram, "post.glsl", "BLOOM_DOWN");
        GLProgram* up = Internal(_upProgram, "post.glsl", "BLOOM_UP");
        if (pre && down && up) {
            const float th = std::max(0.0f, f.post.bloomThreshold);
            // The knee is kept above zero because it is divided by below. A threshold of 1 with
            // softness 0.5 gives a knee of 0.5001 and the values 1, 0.5001, 1.0002 and about
            // 0.4999.
            const float knee = std::max(1e-4f, th * std::clamp(f.post.bloomSoftThreshold, 0.0f, 1.0f) + 1e-4f);
            glUseProgram(pre->Id());
            glUniform1i(pre->Location(EngineUniform::Source), 0);
            glUniform4f(pre->Location(EngineUniform::Threshold), th, knee, 2.0f * knee, 0.25f / knee);
            glUniform2f(pre->Location(EngineUniform::Texel), 1.0f / f.width, 1.0f / f.height);
            glBindFramebuffer(GL_FRAMEBUFFER, s.bloom[0].fbo);
            glViewport(0, 0, s.bloom[0].w, s.bloom[0].h);
            glBindTexture(GL_TEXTURE_2D, s.color);
            FullscreenPass(*pre);
            glUseProgram(down->Id());
            glUniform1i(down->Location(EngineUniform::Source), 0);
            // Each level is drawn from the one before it, with offsets of half a source texel.
            for (size_t i = 1; i < s.bloom.size(); ++i) {
                glUniform2f(down->Location(EngineUniform::Texel), 0.5f / s.bloom[i - 1].w, 0.5f / s.bloom[i - 1].h);
                glBindFramebuffer(GL_FRAMEBUFFER, s.bloom[i].fbo);
                glViewport(0, 0, s.bloom[i].w, s.bloom[i].h);
                glBindTexture(GL_TEXTURE_2D, s.bloom[i - 1].tex);
                FullscreenPass(*down);
            }
            glUseProgram(up->Id());
            glUniform1i(up->Location(EngineUniform::Source), 0);
            // Each level becomes a blend of itself and the blurred level below: the glow widens
            // with the scatter while its energy stays that of the bright pixels.
            glEnable(GL_BLEND);
            // The constant alpha is the weight of the incoming level: at 0.7 a level becomes 0.7
            // of the blurred one below plus 0.3 of itself. The clamp keeps some of both.
            glBlendColor(0, 0, 0, std::clamp(f.post.bloomScatter, 0.05f, 0.95f));
            glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
            // Runs from the smallest level upwards and ends by writing level 0, which the
            // composite reads. With a single level there is nothing to do.
            for (size_t i = s.bloom.size() - 1; i > 0; --i) {
                glUniform2f(up->Location(EngineUniform::Texel), 1.0f / s.bloom[i].w, 1.0f / s.bloom[i].h);
                glBindFramebuffer(GL_FRAMEBUFFER, s.bloom[i - 1].fbo);
                glViewport(0, 0, s.bloom[i - 1].w, s.bloom[i - 1].h);
                glBindTexture(GL_TEXTURE_2D, s.bloom[i].tex);
                FullscreenPass(*up);
            }
            glDisable(GL_BLEND);
        }
    }

    GLuint finalFbo = 0;
    int fw = _window.Width(), fh = _window.Height();
    if (f.target) {
        // Called before the composite's inputs are bound, because creating a target binds a
        // texture on the active unit and a framebuffer.
        TargetGL* t = TargetFor(*f.target);
        finalFbo = t->fbo;
        fw = t->width;
        fh = t->height;
    } else {
        // Tells Present that the window already has an image and must not be cleared.
        _drewScreen = true;
    }
    const bool fxaa = effects && f.post.antiAliasing && f.gameCamera;
    GLProgram* comp = Internal(_compositeProgram, "post.glsl", "COMPOSITE");
    if (!comp) return;
    glUseProgram(comp->Id());
    glUniform1i(comp->Location(EngineUniform::Source), 0);
    glUniform1i(comp->Location(EngineUniform::Bloom), 1);
    // With effects off, contrast and saturation are 1 and vignette is 0, which are neutral.
    // Exposure still applies, as does tone mapping below.
    glUniform4f(comp->Location(EngineUniform::Grade), std::max(0.0f, f.post.exposure), effects ? f.post.contrast : 1.0f,
                effects ? f.post.saturation : 1.0f, effects ? f.post.vignette : 0.0f);
    glUniform4f(comp->Location(EngineUniform::Effects), f.post.bloomIntensity,
                effects ? f.post.chromaticAberration : 0.0f, f.post.tonemappingEnabled ? 1.0f : 0.0f,
                bloom ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    // Without bloom the scene texture fills unit 1, so the sampler has a valid input; the last
    // value of Effects tells the shader that bloom is off.
    glBindTexture(GL_TEXTURE_2D, bloom ? s.bloom[0].tex : s.color);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, s.color);
    // Such a camera draws on top of earlier views in the window, so its image is blended by alpha.
    // Into a render texture the result replaces what was there.
    const bool overlay =
        !f.target && (f.clearFlags == CameraClearFlags::Depth || f.clearFlags == CameraClearFlags::Nothing);
    // FXAA needs the composited image as its input, so the composite goes to the LDR target first.
    // Blending is enabled only for the last pass, or the overlay would mix with old contents of
    // that target.
    if (fxaa) {
        glBindFramebuffer(GL_FRAMEBUFFER, s.ldrFbo);
        glViewport(0, 0, f.width, f.height);
        FullscreenPass(*comp);
        GLProgram* aa = Internal(_fxaaProgram, "post.glsl", "FXAA");
        if (!aa) return;
        glUseProgram(aa->Id());
        glUniform1i(aa->Location(EngineUniform::Source), 0);
        glUniform2f(aa->Location(EngineUniform::Texel), 1.0f / f.width, 1.0f / f.height);
        glBindTexture(GL_TEXTURE_2D, s.ldrTex);
        glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
        glViewport(0, 0, fw, fh);
        if (overlay) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        FullscreenPass(*aa);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
        glViewport(0, 0, fw, fh);
        if (overlay) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        FullscreenPass(*comp);
    }
    glDisable(GL_BLEND);
}

// Draws one UI list batch by batch in list order, as later shapes cover earlier ones. Screen lists
// ignore depth and honour clip rectangles; world lists keep the current depth test and ignore
// clips, which are given in screen pixels.
void GLDevice::DrawUIList(const UIDrawList& list, bool worldSpace, const glm::mat4& viewProj, int w, int h,
                          bool encode) {
    if (list.vertices.empty()) return;
    GLProgram* p = Internal(_uiProgram, "ui.glsl");
    if (!p) return;
    glUseProgram(p->Id());
    glUniform2f(p->Location(EngineUniform::ScreenSize), static_cast<float>(w), static_cast<float>(h));
    glUniformMatrix4fv(p->Location(EngineUniform::ViewProj), 1, GL_FALSE, &viewProj[0][0]);
    glUniform1f(p->Location(EngineUniform::WorldSpace), worldSpace ? 1.0f : 0.0f);
    glUniform1f(p->Location(EngineUniform::Encode), encode ? 1.0f : 0.0f);
    glBindBuffer(GL_ARRAY_BUFFER, _uiVbo);
    const size_t bytes = list.vertices.size() * sizeof(UIVertex);
    if (bytes > _uiCapacity) {
        _uiCapacity = std::max(bytes, _uiCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_uiCapacity), nullptr, GL_STREAM_DRAW);
    }
    // Each list is written at the start of the buffer. GL runs commands in order, so a draw
    // already issued for the previous list still uses the old data.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.vertices.data());
    glBindVertexArray(_uiVao);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Quads that are mirrored or seen from behind still draw.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    if (!worldSpace) glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    for (const UIBatch& b : list.batches) {
        if (b.vertexCount == 0) continue;
        // A rectangle with x1 below x0 means no clipping, while one of zero width clips everything
        // away. A clip of 100, 50, 300, 250 becomes a scissor at 100, 50 of size 200 by 200,
        // counted from the bottom left as GL does.
        if (!worldSpace && b.clip.z >= b.clip.x) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(b.clip.x), static_cast<GLint>(b.clip.y),
                      static_cast<GLsizei>(std::max(0.0f, b.clip.z - b.clip.x)),
                      static_cast<GLsizei>(std::max(0.0f, b.clip.w - b.clip.y)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glUniform1f(p->Location(EngineUniform::IsText), b.kind == UIBatchKind::Text ? 1.0f : 0.0f);
        glUniform1f(p->Location(EngineUniform::HasTexture), b.texture ? 1.0f : 0.0f);
        // An untextured batch still binds the white texture to give the sampler a valid input.
        // TextureFor may upload a changed texture at this point, on unit 0 as selected above.
        glBindTexture(GL_TEXTURE_2D, b.texture ? TextureFor(*b.texture) : TextureFor(*Texture::White()));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex), static_cast<GLsizei>(b.vertexCount));
        ++_uiDrawCalls;
    }
    // Left on, the scissor of the last batch would limit later clears and draws.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

// Finishes the frame: draws the screen UI over the window image, copies it out on request, and
// swaps. The capture comes before the swap, because the back buffer's contents are undefined
// afterwards.
void GLDevice::Present(const std::vector<const UIDrawList*>& ui, Texture* outCapture) {
    // Resets the counters when no view was drawn this frame, so that the UI count does not run on
    // from the previous one.
    BeginFrameCounters();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const int w = _window.Width(), h = _window.Height();
    glViewport(0, 0, w, h);
    if (!_drewScreen) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    for (const UIDrawList* l : ui) DrawUIList(*l, false, glm::mat4(1.0f), w, h, true);
    if (outCapture) {
        // Sizes the array for the read below, which writes four bytes per pixel, so the texture
        // must be RGBA8. GL returns the bottom row first, the order Texture keeps.
        outCapture->Resize(w, h);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, outCapture->Pixels().data());
        outCapture->Apply();
    }
    glBindVertexArray(0);
    _window.Swap();
    // The next drawing call now starts a new count.
    _presented = true;
}

// Copies a render texture to the CPU, stalling until the GPU has finished drawing it. As in
// Present, the output must be RGBA8.
bool GLDevice::ReadPixels(const RenderTexture& target, Texture& outTexture) {
    TargetGL* t = TargetFor(target);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    outTexture.Resize(t->width, t->height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, outTexture.Pixels().data());
    outTexture.Apply();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

// Frees the GL side at once and clears the stored id, so the next use gets a new framebuffer at
// the size the render texture has then.
void GLDevice::ReleaseTarget(const RenderTexture& target) {
    if (target.GpuContext() != _context || target.GpuId() == 0) return;
    Release(GpuResourceKind::RenderTarget, target.GpuId(), _context);
    target.SetGpu(0, 0, 0);
}

}  // namespace

// Searches for the name anywhere in the text, since renderer strings usually carry further details
// after it.
bool IsCpuRasterizer(std::string_view renderer) {
    for (std::string_view cpu : {"llvmpipe", "softpipe", "swrast"})
        if (renderer.find(cpu) != std::string_view::npos) return true;
    return false;
}

// A driver maximum of 16 is limited to 4, and 0, meaning no extension, becomes 1. Processor
// renderers get 1, which TextureFor treats as off.
float TextureAnisotropyFor(std::string_view renderer, float driverMax) {
    return IsCpuRasterizer(renderer) ? 1.0f : std::clamp(driverMax, 1.0f, 4.0f);
}

// On failure the half-made device is destroyed here, which frees what Init had created, and the
// caller gets null with the message in `outError`.
std::unique_ptr<IGraphicsDevice> CreateGLDevice(Window& window, std::string& outError) {
    auto device = std::make_unique<GLDevice>(window);
    if (!device->Init(outError)) return nullptr;
    return device;
}

}  // namespace Engine
