/*
 * Resolves a material's shader and its named values. Values set on the material live in _props and
 * win over the defaults declared by the shader, which the getters consult next. When loaded from
 * content, reflection first fills the raw shader name and JSON properties, then OnLoaded resolves
 * the shader and passes the JSON to ApplyJson, which needs the declared property types to
 * interpret it. Each material object, copies included, carries its own id.
 */
#include "engine/render/Material.h"

#include <atomic>

#include "engine/core/Log.h"

namespace Engine {

namespace {
// Atomic, so materials made on different threads still get distinct ids; counting starts at 1.
uint64_t NextMaterialId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace

SANDBOX_DESCRIBE(Material) {
    t.Field("name", &Material::name)
        .Field("shader", &Material::_shader)
        .Field("renderQueue", &Material::_renderQueue)
        .Field("enableInstancing", &Material::enableInstancing)
        .Field("properties", &Material::_fileProperties);
}

// _shaderInfo has no initialiser, and SetShader gives it a non-null value before any getter can
// dereference it.
Material::Material(std::string shader) : _id(NextMaterialId()) { SetShader(std::move(shader)); }

// The copy takes a fresh id so that it is not batched as the same material, and a default Asset
// base rather than the source's asset state. Textures are shared through their pointers, not
// duplicated.
Material::Material(const Material& other)
    : Asset(),
      name(other.name),
      enableInstancing(other.enableInstancing),
      _shader(other._shader),
      _shaderInfo(other._shaderInfo),
      _props(other._props),
      _renderQueue(other._renderQueue),
      _id(NextMaterialId()) {}

std::shared_ptr<Material> Material::Create(std::string shader) { return std::make_shared<Material>(std::move(shader)); }

std::shared_ptr<Material> Material::Clone() const { return std::make_shared<Material>(*this); }

void Material::SetShader(std::string shader) {
    const ShaderInfo* info = ShaderInfo::Find(shader);
    if (!info) {
        Log::Error("material {}: unknown shader \"{}\", using Standard", name, shader);
        info = &ShaderInfo::Default();
    }
    // Takes the name from the info found, so after a fallback the stored name and the pointer
    // still agree. Values already set stay in _props.
    _shader = info->name;
    _shaderInfo = info;
}

// Looks at the material's own value, then the shader's default, then 0. The stored type is not
// checked: a vector gives its x.
float Material::GetFloat(std::string_view property) const {
    if (const MaterialProperty* p = _props.Find(Id(property))) return p->value.x;
    const ShaderPropertyInfo* d = _shaderInfo->FindProperty(property);
    return d ? d->defaultValue.x : 0.0f;
}

Color Material::GetColor(std::string_view property) const {
    if (const MaterialProperty* p = _props.Find(Id(property))) return Color(p->value);
    const ShaderPropertyInfo* d = _shaderInfo->FindProperty(property);
    return d ? Color(d->defaultValue) : Color::White();
}

glm::vec4 Material::GetVector(std::string_view property) const {
    if (const MaterialProperty* p = _props.Find(Id(property))) return p->value;
    const ShaderPropertyInfo* d = _shaderInfo->FindProperty(property);
    return d ? d->defaultValue : glm::vec4(0.0f);
}

// Shader defaults play no part here: a property with no texture set gives null, even if the shader
// declares it.
std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    if (const MaterialProperty* p = _props.Find(Id(property)); p && p->texture) return p->texture;
    return nullptr;
}

bool Material::HasProperty(std::string_view property) const {
    return _props.Has(Id(property)) || _shaderInfo->FindProperty(property) != nullptr;
}

// Each value's JSON kind, helped by the shader's declaration, picks the setter. Processing stops
// at the first bad entry, and entries applied before it stay applied.
bool Material::ApplyJson(const Json& properties, std::string& outError) {
    if (!properties.is_object()) {
        outError = "\"properties\" expects an object";
        return false;
    }
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        const ShaderPropertyInfo* decl = _shaderInfo->FindProperty(key);
        auto fail = [&](const std::string& what) {
            outError = "property " + key + " expects " + what + ", got " + JsonKind(v);
            return false;
        };
        auto readVec = [&](glm::vec4& out, size_t minN) -> bool {
            if (!v.is_array() || v.size() < minN || v.size() > 4) return false;
            // Components left out keep these defaults, so [1, 0.5, 0] becomes (1, 0.5, 0, 1), an
            // opaque colour.
            out = glm::vec4(0, 0, 0, 1);
            for (size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_number()) return false;
                out[static_cast<int>(i)] = v[i].get<float>();
            }
            return true;
        };
        if (v.is_number()) {
            // A plain number is stored as a float whatever type the shader declares.
            SetFloat(key, v.get<float>());
        } else if (v.is_string() && !(decl && decl->type == PropertyType::Texture) &&
                   v.get<std::string>().starts_with("#")) {
            // Reached by a "#" string unless the shader declares the property as a texture, in
            // which case the string is taken as a texture name.
            LoadContext ctx("material");
            Color c;
            try {
                FieldTraits<Color>::Read(v, c, ctx);
            } catch (const LoadError&) {
                return fail("a colour \"#RRGGBB\"");
            }
            SetColor(key, c);
        } else if (v.is_string() || v.is_object()) {
            std::string texName;
            // An object may carry only "scale" or "offset"; texName then stays empty and any
            // texture already set is kept.
            if (v.is_string()) texName = v.get<std::string>();
            else if (v.contains("texture") && v["texture"].is_string()) texName = v["texture"].get<std::string>();
            else if (!v.contains("scale") && !v.contains("offset"))
                return fail("{\"texture\": name, \"scale\": [x, y]}");
            if (!texName.empty()) {
                std::string err;
                auto tex = LoadTextureByName(texName, err);
                if (!tex) {
                    outError = "property " + key + ": " + err;
                    return false;
                }
                SetTexture(key, tex);
            }
            if (v.is_object()) {
                glm::vec4 tmp;
                for (const char* part : {"scale", "offset"}) {
                    if (!v.contains(part)) continue;
                    const Json& a = v[part];
                    if (!a.is_array() || a.size() != 2 || !a[0].is_number() || !a[1].is_number())
                        return fail(std::string("two numbers for \"") + part + "\"");
                    tmp = {a[0].get<float>(), a[1].get<float>(), 0, 0};
                    // The first letter is enough to tell "scale" from "offset".
                    if (part[0] == 's') SetTextureScale(key, {tmp.x, tmp.y});
                    else SetTextureOffset(key, {tmp.x, tmp.y});
                }
            }
        } else if (v.is_array()) {
            glm::vec4 vec;
            // A declared float may be a one-element array: [0.3] is stored as a vector whose x,
            // 0.3, is what GetFloat returns.
            if (!readVec(vec, decl && decl->type == PropertyType::Float ? 1 : 2)) return fail("2 to 4 numbers");
            // Without a declaration the name decides: "_EmissionColor" is taken as a colour,
            // "_Wind" as a vector.
            bool isColor = decl ? decl->type == PropertyType::Color : key.find("Color") != std::string::npos;
            if (isColor) {
                if (v.size() < 3) return fail("3 or 4 numbers for a colour");
                SetColor(key, Color(vec));
            } else {
                SetVector(key, vec);
            }
        } else {
            return fail("a number, a colour, a vector or a texture");
        }
    }
    return true;
}

// Reflection writes _shader directly, bypassing SetShader, so the pointer must be refreshed before
// ApplyJson asks it for declarations. Unlike SetShader, an unknown shader here fails the load
// instead of falling back.
bool Material::OnLoaded(std::string& outError) {
    const ShaderInfo* info = ShaderInfo::Find(_shader);
    if (!info) {
        outError = "unknown shader \"" + _shader + "\"";
        return false;
    }
    _shaderInfo = info;
    if (name.empty()) name = AssetPath();
    bool ok = ApplyJson(_fileProperties.values, outError);
    // The values now live in _props, so the JSON is dropped, whether or not applying it succeeded.
    _fileProperties.values = Json::object();
    return ok;
}

}  // namespace Engine
