#pragma once
// Renderers describe their draws through this while a frame is prepared.
#include <glm/glm.hpp>

#include "engine/render/FrameData.h"

namespace Engine {

class Renderer;
class Mesh;
class Material;
class LineRenderer;
class ParticleSystem;
class DecalProjector;

class FrameBuilder {
public:
    enum class Pass { View, Shadow, Outline };

    FrameBuilder(FrameData& frame, Pass pass);
    Pass GetPass() const { return _pass; }
    FrameData& GetFrame() { return _frame; }

    void AddMesh(const Renderer& renderer, const Mesh& mesh, const Material& material, const glm::mat4& matrix);
    void AddLine(const LineRenderer& line, const Material& material);
    void AddParticles(const ParticleSystem& particles, const Material& material);
    void AddDecal(const DecalProjector& decal, const Material& material);
    // A draw that belongs to no renderer (RenderSystem::DrawMesh).
    void AddImmediate(const Mesh& mesh, const Material& material, const glm::mat4& matrix);

    // Sorts and merges the raw mesh draws of this pass into the frame's lists.
    void Finish(bool instancing);

    int RawCount() const { return static_cast<int>(_raw.size()); }

private:
    struct Raw {
        const Mesh* mesh;
        const Material* material;
        const MaterialProperties* block;
        uint32_t matrix;
        float distance;
        int queue;
        bool receiveShadows;
    };
    uint32_t PushDynamic(const Material& material, const MaterialProperties* block, float distance, bool decal);

    FrameData& _frame;
    Pass _pass;
    // Scratch kept across frames (static storage in the .cpp), so building allocates nothing
    // once the scene's size has been seen.
    std::vector<Raw>& _raw;
    std::vector<glm::mat4>& _matrices;
    std::vector<uint32_t>& _order;
};

}  // namespace Engine
