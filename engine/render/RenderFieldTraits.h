#pragma once
// How content files name meshes, textures and sprites:
//   mesh:    "box" | "sphere" | ... (procedural primitives)
//   texture: "noise" | "checker" | ... (procedural) or "textures/brick.png"
//   sprite:  the same as a texture, or {"texture": ..., "rect": [x, y, w, h], "pivot": [x, y]}
#include <memory>

#include "engine/core/Reflection.h"

namespace Engine {

class Mesh;
class Texture;
class Sprite;

template <>
struct FieldTraits<std::shared_ptr<Mesh>> {
    static void Read(const Json& j, std::shared_ptr<Mesh>& v, LoadContext& ctx);
    static void Copy(const std::shared_ptr<Mesh>& s, std::shared_ptr<Mesh>& d, CopyContext&) { d = s; }
    static Json Write(const std::shared_ptr<Mesh>& v);
};

template <>
struct FieldTraits<std::shared_ptr<Texture>> {
    static void Read(const Json& j, std::shared_ptr<Texture>& v, LoadContext& ctx);
    static void Copy(const std::shared_ptr<Texture>& s, std::shared_ptr<Texture>& d, CopyContext&) { d = s; }
    static Json Write(const std::shared_ptr<Texture>& v);
};

template <>
struct FieldTraits<std::shared_ptr<Sprite>> {
    static void Read(const Json& j, std::shared_ptr<Sprite>& v, LoadContext& ctx);
    static void Copy(const std::shared_ptr<Sprite>& s, std::shared_ptr<Sprite>& d, CopyContext&) { d = s; }
    static Json Write(const std::shared_ptr<Sprite>& v);
};

// Resolves a texture name as content writes it; null with `outError` when it names nothing.
std::shared_ptr<Texture> LoadTextureByName(const std::string& name, std::string& outError);

}  // namespace Engine
