#pragma once
// Named shader values (floats, colours, vectors, textures with scale/offset). Names are
// interned once into small integer ids so per-frame sets and draws compare integers.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/render/Texture.h"

namespace Engine {

enum class PropertyType : uint8_t { Float, Color, Vector, Texture };

struct MaterialProperty {
    int id = -1;
    PropertyType type = PropertyType::Float;
    glm::vec4 value{0.0f};              // float in x; colour rgba; vector xyzw
    std::shared_ptr<Texture> texture;   // texture properties
    glm::vec4 scaleOffset{1, 1, 0, 0};  // texture properties: scale xy, offset zw
};

class MaterialProperties {
public:
    // Interns `name` ("_Dissolve") and returns its id; the same name always gives the same id.
    static int PropertyToId(std::string_view name);
    static const std::string& IdToName(int id);

    void SetFloat(int id, float v);
    void SetColor(int id, const Color& c);
    void SetVector(int id, const glm::vec4& v);
    void SetTexture(int id, std::shared_ptr<Texture> t);
    void SetTextureScale(int id, const glm::vec2& scale);
    void SetTextureOffset(int id, const glm::vec2& offset);

    const MaterialProperty* Find(int id) const;
    bool Has(int id) const { return Find(id) != nullptr; }
    float GetFloat(int id, float fallback = 0.0f) const;
    Color GetColor(int id, const Color& fallback = Color::White()) const;
    glm::vec4 GetVector(int id, const glm::vec4& fallback = glm::vec4(0.0f)) const;
    std::shared_ptr<Texture> GetTexture(int id) const;
    glm::vec2 GetTextureScale(int id) const;
    glm::vec2 GetTextureOffset(int id) const;

    const std::vector<MaterialProperty>& All() const { return _props; }
    bool Empty() const { return _props.empty(); }
    void Clear() {
        _props.clear();
        ++_version;
    }
    uint32_t Version() const { return _version; }

private:
    MaterialProperty& Slot(int id, PropertyType type);
    std::vector<MaterialProperty> _props;
    uint32_t _version = 0;
};

// Per-renderer overrides applied on top of the shared material without copying it.
class MaterialPropertyBlock {
public:
    void SetFloat(std::string_view name, float v) { _props.SetFloat(MaterialProperties::PropertyToId(name), v); }
    void SetColor(std::string_view name, const Color& c) { _props.SetColor(MaterialProperties::PropertyToId(name), c); }
    void SetVector(std::string_view name, const glm::vec4& v) {
        _props.SetVector(MaterialProperties::PropertyToId(name), v);
    }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
        _props.SetTexture(MaterialProperties::PropertyToId(name), std::move(t));
    }
    void SetTextureScale(std::string_view name, const glm::vec2& s) {
        _props.SetTextureScale(MaterialProperties::PropertyToId(name), s);
    }
    void SetTextureOffset(std::string_view name, const glm::vec2& o) {
        _props.SetTextureOffset(MaterialProperties::PropertyToId(name), o);
    }
    float GetFloat(std::string_view name, float fallback = 0.0f) const {
        return _props.GetFloat(MaterialProperties::PropertyToId(name), fallback);
    }
    Color GetColor(std::string_view name, const Color& fallback = Color::White()) const {
        return _props.GetColor(MaterialProperties::PropertyToId(name), fallback);
    }
    bool IsEmpty() const { return _props.Empty(); }
    void Clear() { _props.Clear(); }
    const MaterialProperties& Properties() const { return _props; }

private:
    MaterialProperties _props;
};

}  // namespace Engine
