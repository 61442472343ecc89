#pragma once
// One camera view, prepared on the CPU: culled, sorted and batched draws, dynamic geometry
// (lines, particles, decals), lights and settings. The backend only executes it, so draw
// counts and batching are the same (and testable) with and without a GPU. The vectors are
// reused from frame to frame: a steady scene builds its frames without allocating.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/PostProcessSettings.h"
#include "engine/render/RenderSettings.h"

namespace Engine {

class Mesh;
class Material;
class MaterialProperties;
class RenderTexture;
class UIDrawList;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    const MaterialProperties* block = nullptr;  // per-renderer overrides, or null
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 1;
    float distance = 0.0f;  // from the camera, for sorting
    bool receiveShadows = true;
};

struct DynamicVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

struct DynamicDraw {
    const Material* material = nullptr;
    const MaterialProperties* block = nullptr;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;  // triangle list
    float distance = 0.0f;
};

// Transparent things of both kinds, drawn back to front.
struct TransparentEntry {
    bool dynamic = false;
    uint32_t index = 0;
    float distance = 0.0f;
    int queue = 0;
};

struct OutlineDraw {
    Color color;
    float width = 0.03f;
    uint32_t firstItem = 0;
    uint32_t itemCount = 0;
};

struct PointLightData {
    glm::vec3 position{0.0f};
    float range = 10.0f;
    glm::vec3 color{0.0f};
};

struct FrameData {
    // View.
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 cameraForward{0.0f, 0.0f, 1.0f};
    float nearClip = 0.1f;
    float farClip = 500.0f;
    int width = 1;
    int height = 1;
    const RenderTexture* target = nullptr;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color clearColor;
    bool postProcessing = true;
    bool gameCamera = true;
    float time = 0.0f;

    // Look.
    RenderSettings settings;
    PostProcessSettings post;
    bool decalsEnabled = true;
    bool screenEffectsEnabled = true;
    bool outlinesEnabled = true;

    // Lights.
    bool hasSun = false;
    glm::vec3 sunDirection{0.3f, -1.0f, 0.4f};  // direction the light travels
    glm::vec3 sunColor{1.0f};
    bool shadows = false;
    bool softShadows = true;
    float shadowStrength = 0.85f;
    float shadowBias = 0.05f;
    glm::mat4 shadowViewProjection{1.0f};
    std::vector<PointLightData> pointLights;

    // Draws.
    std::vector<DrawItem> opaque;  // batched, sorted front to back within state
    std::vector<DrawItem> transparent;
    std::vector<DrawItem> shadowCasters;  // batched
    std::vector<glm::mat4> instances;     // model matrices referenced by the items
    std::vector<DynamicVertex> dynamicVertices;
    std::vector<DynamicDraw> dynamicDraws;
    std::vector<TransparentEntry> transparentOrder;
    std::vector<uint32_t> decalDraws;  // indices into dynamicDraws, drawn after opaque
    std::vector<DrawItem> outlineItems;
    std::vector<OutlineDraw> outlines;
    std::vector<DebugDrawLine> debugLines;
    std::vector<const UIDrawList*> worldUI;

    // Counts of what was prepared (renderers seen, culled, batched).
    int renderersConsidered = 0;
    int renderersVisible = 0;

    void Clear();
};

}  // namespace Engine
