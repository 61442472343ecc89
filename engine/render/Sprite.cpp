/*
 * Builds sprites over part of a texture and turns their pixel rectangle into texture coordinates.
 */
#include "engine/render/Sprite.h"

namespace Engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, glm::vec4 rect, glm::vec2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    // The size must be read before the texture pointer is moved away below. A rectangle with just
    // one side at zero is kept as given.
    if (texture && rect.z <= 0 && rect.w <= 0)
        rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    if (s->texture) s->name = s->texture->name;
    return s;
}

glm::vec4 Sprite::Uv() const {
    if (!texture) return {0, 0, 1, 1};
    float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    // On a texture 256 wide, x 64 and width 32 give u from 0.25 to 0.375.
    return {rect.x / w, rect.y / h, (rect.x + rect.z) / w, (rect.y + rect.w) / h};
}

}  // namespace Engine
