#pragma once
// What the engine knows of each shader without a GPU: its source file, switches, queue,
// blending and declared properties with defaults. Materials refer to shaders by name.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/MaterialProperties.h"

namespace Engine {

namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Decal = 2500;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

enum class BlendMode : uint8_t { Opaque, Alpha, Additive, Premultiplied };
enum class CullMode : uint8_t { Back, Front, Off };

struct ShaderPropertyInfo {
    std::string name;
    PropertyType type;
    glm::vec4 defaultValue{0.0f};
    std::string defaultTexture;  // procedural texture name for unset texture slots
};

struct ShaderInfo {
    std::string name;
    std::string file;                  // content/shaders/<file>
    std::vector<std::string> defines;  // switches compiled into the program
    int queue = RenderQueue::Geometry;
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    bool zWrite = true;
    bool castShadows = true;
    bool lit = true;
    std::vector<ShaderPropertyInfo> properties;

    const ShaderPropertyInfo* FindProperty(std::string_view property) const;
    bool Transparent() const { return blend != BlendMode::Opaque; }

    // Known shaders: "Standard" (alias "Lit"), "Unlit", "Transparent", "UnlitTransparent",
    // "Preview", "Dissolve", "Form", "Beam", "Particle", "ParticleAdditive", "Decal".
    static const ShaderInfo* Find(std::string_view name);
    static const ShaderInfo& Default();
    static const std::vector<ShaderInfo>& All();
};

}  // namespace Engine
