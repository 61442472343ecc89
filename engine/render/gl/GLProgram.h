#pragma once
// A linked GLSL ES 3.00 program built from one content/shaders file with switches, with the
// locations of the engine's uniforms and the list of material uniforms it reads.
#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct ShaderInfo;
struct ShaderPropertyInfo;

enum class EngineUniform : int {
    ViewProj,
    View,
    CameraPos,
    Time,
    SunDir,
    SunColor,
    AmbientSky,
    AmbientEquator,
    AmbientGround,
    Fog,
    FogStart,
    ShadowMatrix,
    ShadowMap,
    ShadowParams,
    ReceiveShadows,
    PointPos,
    PointColor,
    PointCount,
    BoundsY,
    InvViewProj,
    SkyZenith,
    SkyHorizon,
    SkyGround,
    SunSize,
    SunIntensity,
    ScreenSize,
    WorldSpace,
    IsText,
    HasTexture,
    Encode,
    OutlineColor,
    OutlineWidth,
    Source,
    Bloom,
    Texel,
    Threshold,
    Scatter,
    Grade,
    Effects,
    Count
};

struct MaterialUniform {
    int propertyId = -1;
    GLint location = -1;
    GLenum type = 0;
    int textureUnit = -1;      // samplers
    bool scaleOffset = false;  // the "_ST" of a texture property
    const ShaderPropertyInfo* declared = nullptr;
};

class GLProgram {
public:
    // Null with `outError` (the file, the stage and the compiler's log) on failure.
    static std::unique_ptr<GLProgram> Build(const std::string& file, const std::vector<std::string>& defines,
                                            const ShaderInfo* info, std::string& outError);
    ~GLProgram();

    GLuint Id() const { return _id; }
    GLint Location(EngineUniform u) const { return _engine[static_cast<int>(u)]; }
    const std::vector<MaterialUniform>& MaterialUniforms() const { return _material; }
    int TextureUnitsUsed() const { return _unitsUsed; }

    // Per-view bookkeeping of the device: the view whose shared uniforms are set.
    uint64_t viewSerial = 0;

private:
    GLuint _id = 0;
    GLint _engine[static_cast<int>(EngineUniform::Count)];
    std::vector<MaterialUniform> _material;
    int _unitsUsed = 0;
};

// Reads a shader file from content/shaders and expands #include "file" lines.
bool LoadShaderSource(const std::string& file, std::string& outSource, std::string& outError, int depth = 0);

}  // namespace Engine
