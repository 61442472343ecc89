#pragma once
// A shader plus named values. Loaded from content as shared assets
// ({"type": "Material", "shader": "Dissolve", "properties": {"_Color": [1, 0.5, 0, 1],
// "_MainTex": {"texture": "tiles", "scale": [4, 4]}, "_Dissolve": 0}}), or made in code.
// Changing a shared material changes every renderer that uses it; Renderer::GetMaterial()
// hands out a per-renderer copy for effects such as a dissolve.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/Reflection.h"
#include "engine/render/MaterialProperties.h"
#include "engine/render/RenderFieldTraits.h"
#include "engine/render/ShaderInfo.h"

namespace Engine {

// The "properties" object of a material file, kept as JSON until the shader is known.
struct MaterialPropertyTable {
    Json values = Json::object();
};

template <>
struct FieldTraits<MaterialPropertyTable> {
    static void Read(const Json& j, MaterialPropertyTable& v, LoadContext&) {
        if (!j.is_object()) ThrowExpects("an object of named properties", j);
        v.values = j;
    }
    static void Copy(const MaterialPropertyTable& s, MaterialPropertyTable& d, CopyContext&) { d = s; }
    static Json Write(const MaterialPropertyTable& v) { return v.values; }
};

class Material : public Asset {
    SANDBOX_REFLECT(Material);

public:
    explicit Material(std::string shader = "Standard");
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    static std::shared_ptr<Material> Create(std::string shader = "Standard");
    // A copy with the same shader and values (the copy is not shared with anyone).
    std::shared_ptr<Material> Clone() const;

    std::string name;

    const std::string& ShaderName() const { return _shader; }
    const ShaderInfo& Shader() const { return *_shaderInfo; }
    // Unknown shader names fall back to "Standard" with an error in the log.
    void SetShader(std::string shader);

    void SetFloat(std::string_view property, float v) { _props.SetFloat(Id(property), v); }
    void SetColor(std::string_view property, const Color& c) { _props.SetColor(Id(property), c); }
    void SetVector(std::string_view property, const glm::vec4& v) { _props.SetVector(Id(property), v); }
    void SetTexture(std::string_view property, std::shared_ptr<Texture> t) {
        _props.SetTexture(Id(property), std::move(t));
    }
    void SetTextureScale(std::string_view property, const glm::vec2& s) { _props.SetTextureScale(Id(property), s); }
    void SetTextureOffset(std::string_view property, const glm::vec2& o) { _props.SetTextureOffset(Id(property), o); }
    float GetFloat(std::string_view property) const;
    Color GetColor(std::string_view property) const;
    glm::vec4 GetVector(std::string_view property) const;
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    glm::vec2 GetTextureScale(std::string_view property) const { return _props.GetTextureScale(Id(property)); }
    glm::vec2 GetTextureOffset(std::string_view property) const { return _props.GetTextureOffset(Id(property)); }
    // Set on this material or declared by its shader.
    bool HasProperty(std::string_view property) const;

    Color GetColor() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> MainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    glm::vec2 MainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(const glm::vec2& s) { SetTextureScale("_MainTex", s); }

    // Draw order; -1 uses the shader's queue.
    int RenderQueue() const { return _renderQueue >= 0 ? _renderQueue : _shaderInfo->queue; }
    void SetRenderQueue(int queue) { _renderQueue = queue; }
    bool enableInstancing = true;

    const MaterialProperties& Properties() const { return _props; }
    // Stable per material object; lets the renderer batch draws sharing one.
    uint64_t Id() const { return _id; }

    // Applies a "properties" object; false with a message naming the property on bad input.
    bool ApplyJson(const Json& properties, std::string& outError);
    bool OnLoaded(std::string& outError) override;

private:
    static int Id(std::string_view name) { return MaterialProperties::PropertyToId(name); }

    std::string _shader;
    const ShaderInfo* _shaderInfo;
    MaterialProperties _props;
    int _renderQueue = -1;
    MaterialPropertyTable _fileProperties;
    uint64_t _id;
};

}  // namespace Engine
