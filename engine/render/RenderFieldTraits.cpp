/*
 * Turns mesh, texture and sprite names in content JSON into shared objects, and loaded objects
 * back into names. Each Read clears its target first, takes null to mean no asset, and reports
 * anything it cannot resolve as an error. Textures and sprites both go through LoadTextureByName,
 * which shares image files through a process-wide cache behind a mutex, while meshes come straight
 * from the built-in primitives.
 */
#include "engine/render/RenderFieldTraits.h"

#include <map>
#include <mutex>

#include "engine/core/AssetRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace Engine {

std::shared_ptr<Texture> LoadTextureByName(const std::string& name, std::string& outError) {
    // Procedural names win over files, so an image whose path equals one of them is not reached.
    if (auto t = ProceduralTextures::ByName(name)) return t;
    // Image files are shared per path for the whole process: they never change once loaded.
    static std::mutex mutex;
    // Weak pointers let a texture die with its last user; the expired entry stays until a later
    // load of the same name overwrites it.
    static std::map<std::string, std::weak_ptr<Texture>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end())
        if (auto t = it->second.lock()) return t;
    std::string full = ContentPath(name, &outError);
    if (full.empty()) return nullptr;
    auto t = Texture::Load(full, outError);
    // A failed load is not stored, so the next request tries the file again. The lock is still
    // held here, which keeps two threads from loading one path twice.
    if (t) cache[name] = t;
    return t;
}

void FieldTraits<std::shared_ptr<Mesh>>::Read(const Json& j, std::shared_ptr<Mesh>& v, LoadContext&) {
    v.reset();
    if (j.is_null()) return;
    std::string name;
    if (j.is_string()) name = j.get<std::string>();
    else if (j.is_object() && j.contains("primitive") && j["primitive"].is_string())
        name = j["primitive"].get<std::string>();
    else ThrowExpects("a primitive mesh name such as \"box\"", j);
    v = Mesh::PrimitiveByName(name);
    if (!v)
        throw LoadError("unknown mesh \"" + name + "\" (expects box, sphere, capsule, cylinder, cone, plane or quad)");
}

Json FieldTraits<std::shared_ptr<Mesh>>::Write(const std::shared_ptr<Mesh>& v) { return v ? Json(v->name) : Json(); }

void FieldTraits<std::shared_ptr<Texture>>::Read(const Json& j, std::shared_ptr<Texture>& v, LoadContext&) {
    v.reset();
    if (j.is_null()) return;
    if (!j.is_string()) ThrowExpects("a texture name or an image path", j);
    std::string error;
    v = LoadTextureByName(j.get<std::string>(), error);
    if (!v) throw LoadError(error);
}

Json FieldTraits<std::shared_ptr<Texture>>::Write(const std::shared_ptr<Texture>& v) {
    return v ? Json(v->name) : Json();
}

void FieldTraits<std::shared_ptr<Sprite>>::Read(const Json& j, std::shared_ptr<Sprite>& v, LoadContext&) {
    v.reset();
    if (j.is_null()) return;
    std::string texName;
    glm::vec4 rect(0.0f);
    glm::vec2 pivot(0.5f);
    glm::vec4 border(0.0f);
    if (j.is_string()) {
        texName = j.get<std::string>();
    } else if (j.is_object() && j.contains("texture") && j["texture"].is_string()) {
        texName = j["texture"].get<std::string>();
        // Writes exactly n numbers into consecutive floats, starting at a member such as rect.x.
        // An absent key keeps the default set above, so pivot stays at 0.5, 0.5.
        auto readN = [&](const char* key, float* out, size_t n) {
            if (!j.contains(key)) return;
            const Json& a = j[key];
            if (!a.is_array() || a.size() != n) ThrowExpects(std::to_string(n) + " numbers for \"" + key + "\"", a);
            for (size_t i = 0; i < n; ++i) {
                if (!a[i].is_number()) ThrowExpects(std::to_string(n) + " numbers for \"" + key + "\"", a);
                out[i] = a[i].get<float>();
            }
        };
        readN("rect", &rect.x, 4);
        readN("pivot", &pivot.x, 2);
        readN("border", &border.x, 4);
    } else {
        ThrowExpects("a texture name or {\"texture\": ..., \"rect\": [x, y, w, h]}", j);
    }
    std::string error;
    auto tex = LoadTextureByName(texName, error);
    if (!tex) throw LoadError(error);
    v = Sprite::Create(tex, rect, pivot);
    v->border = border;
}

Json FieldTraits<std::shared_ptr<Sprite>>::Write(const std::shared_ptr<Sprite>& v) {
    return v && v->texture ? Json(v->texture->name) : Json();
}

}  // namespace Engine
