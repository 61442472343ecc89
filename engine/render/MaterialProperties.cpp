/*
 * Interns property names into integer ids and stores shader values in a small list keyed by them.
 * The name table is shared by the whole process and guarded by a mutex, while each property list
 * belongs to its owner and has no lock. Setters go through Find or Slot and raise the version, so
 * a holder can notice changes by comparing numbers.
 */
#include "engine/render/MaterialProperties.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace Engine {

namespace {

// Together with std::equal_to<>, is_transparent lets the map be searched by string_view without
// building a std::string.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Interner {
    std::mutex mutex;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
    std::deque<std::string> names;  // deque: references stay valid as names are added
};

// Built on first call, so interning also works while other statics are being initialised.
Interner& Names() {
    static Interner interner;
    return interner;
}

}  // namespace

// An id is the name's index in the deque, so the first name gets 0. Ids depend on the order of
// first use and may differ between runs; save names instead.
int MaterialProperties::PropertyToId(std::string_view name) {
    Interner& in = Names();
    std::lock_guard lock(in.mutex);
    if (auto it = in.ids.find(name); it != in.ids.end()) return it->second;
    int id = static_cast<int>(in.names.size());
    in.names.emplace_back(name);
    in.ids.emplace(std::string(name), id);
    return id;
}

// The reference outlives the lock because names are never removed or moved. An unknown id gives an
// empty string.
const std::string& MaterialProperties::IdToName(int id) {
    static const std::string Empty;
    Interner& in = Names();
    std::lock_guard lock(in.mutex);
    return id >= 0 && id < static_cast<int>(in.names.size()) ? in.names[static_cast<size_t>(id)] : Empty;
}

// Finds or appends the entry for an id. Reuse changes only the type, leaving the other fields to
// the caller, so setting a new texture keeps its scale and offset. The reference holds only until
// the next append, which may reallocate the vector.
MaterialProperty& MaterialProperties::Slot(int id, PropertyType type) {
    ++_version;
    for (MaterialProperty& p : _props)
        if (p.id == id) {
            p.type = type;
            return p;
        }
    MaterialProperty& p = _props.emplace_back();
    p.id = id;
    p.type = type;
    return p;
}

void MaterialProperties::SetFloat(int id, float v) { Slot(id, PropertyType::Float).value = {v, 0, 0, 0}; }
void MaterialProperties::SetColor(int id, const Color& c) { Slot(id, PropertyType::Color).value = c.Vec4(); }
void MaterialProperties::SetVector(int id, const glm::vec4& v) { Slot(id, PropertyType::Vector).value = v; }
void MaterialProperties::SetTexture(int id, std::shared_ptr<Texture> t) {
    Slot(id, PropertyType::Texture).texture = std::move(t);
}
void MaterialProperties::SetTextureScale(int id, const glm::vec2& s) {
    // Slot would retag an existing entry as a texture, so it is used only when none exists;
    // otherwise the version is raised by hand.
    MaterialProperty* p = const_cast<MaterialProperty*>(Find(id));
    if (!p) p = &Slot(id, PropertyType::Texture);
    else ++_version;
    p->scaleOffset.x = s.x;
    p->scaleOffset.y = s.y;
}
void MaterialProperties::SetTextureOffset(int id, const glm::vec2& o) {
    MaterialProperty* p = const_cast<MaterialProperty*>(Find(id));
    if (!p) p = &Slot(id, PropertyType::Texture);
    else ++_version;
    p->scaleOffset.z = o.x;
    p->scaleOffset.w = o.y;
}

const MaterialProperty* MaterialProperties::Find(int id) const {
    for (const MaterialProperty& p : _props)
        if (p.id == id) return &p;
    return nullptr;
}

float MaterialProperties::GetFloat(int id, float fallback) const {
    const MaterialProperty* p = Find(id);
    // An entry made by a texture setter holds no meaningful number, so the fallback is returned.
    return p && p->type != PropertyType::Texture ? p->value.x : fallback;
}
Color MaterialProperties::GetColor(int id, const Color& fallback) const {
    const MaterialProperty* p = Find(id);
    return p && p->type != PropertyType::Texture ? Color(p->value) : fallback;
}
glm::vec4 MaterialProperties::GetVector(int id, const glm::vec4& fallback) const {
    const MaterialProperty* p = Find(id);
    return p && p->type != PropertyType::Texture ? p->value : fallback;
}
std::shared_ptr<Texture> MaterialProperties::GetTexture(int id) const {
    const MaterialProperty* p = Find(id);
    return p ? p->texture : nullptr;
}
glm::vec2 MaterialProperties::GetTextureScale(int id) const {
    const MaterialProperty* p = Find(id);
    return p ? glm::vec2(p->scaleOffset.x, p->scaleOffset.y) : glm::vec2(1.0f);
}
glm::vec2 MaterialProperties::GetTextureOffset(int id) const {
    const MaterialProperty* p = Find(id);
    return p ? glm::vec2(p->scaleOffset.z, p->scaleOffset.w) : glm::vec2(0.0f);
}

}  // namespace Engine
