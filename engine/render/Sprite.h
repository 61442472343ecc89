#pragma once
// A rectangle of a texture with a pivot, as UI images and icons show it.
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace Engine {

class Sprite {
public:
    std::shared_ptr<Texture> texture;
    glm::vec4 rect{0.0f};   // x, y, width, height in pixels of the texture, origin bottom-left
    glm::vec2 pivot{0.5f};  // in fractions of the rectangle
    float pixelsPerUnit = 100.0f;
    // Nine-slice borders in pixels (left, bottom, right, top) for sliced images.
    glm::vec4 border{0.0f};
    std::string name;

    // A sprite over `rect` of `texture` (the whole texture when rect is empty).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, glm::vec4 rect = glm::vec4(0.0f),
                                          glm::vec2 pivot = glm::vec2(0.5f), float pixelsPerUnit = 100.0f);

    glm::vec2 size() const { return {rect.z, rect.w}; }
    // UV rectangle (u0, v0, u1, v1).
    glm::vec4 Uv() const;
};

}  // namespace Engine
