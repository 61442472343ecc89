#pragma once
// Textures made in code, so materials look finished without image files.
#include <memory>

#include "engine/core/Color.h"
#include "engine/render/Texture.h"

namespace Engine::ProceduralTextures {

// Tileable value noise with `octaves` of detail; grey levels in [0, 1].
std::shared_ptr<Texture> Noise(int size = 256, float frequency = 8.0f, int octaves = 4, uint32_t seed = 1);
std::shared_ptr<Texture> Checker(int size = 256, int cells = 8, const Color& a = Color(0.8f, 0.8f, 0.8f),
                                 const Color& b = Color(0.55f, 0.55f, 0.55f));
// Left (u = 0) to right (u = 1) unless `vertical`.
std::shared_ptr<Texture> Gradient(int size, const Color& from, const Color& to, bool vertical = false);
// A soft round spot with alpha falling to 0 at the edge (particles, glows).
std::shared_ptr<Texture> SoftCircle(int size = 64);
// A white rounded rectangle, `radius` pixels at the corners with a smooth edge: nine-sliced
// with borders of `radius` it draws panels and buttons of any size, and squares no larger than
// twice the radius as circles.
std::shared_ptr<Texture> RoundedRect(int size = 64, int radius = 24);
// A beam profile: bright core along u, fading towards v = 0 and v = 1.
std::shared_ptr<Texture> BeamCore(int size = 64);
// Grid tiles with darker seams: the prototype look of floors and walls.
std::shared_ptr<Texture> Tiles(int size = 256, int cells = 4, const Color& fill = Color(0.75f, 0.75f, 0.75f),
                               const Color& seam = Color(0.45f, 0.45f, 0.45f));

// Named texture for content files ("noise", "checker", "softcircle", "roundrect", "beam", "tiles",
// "white").
std::shared_ptr<Texture> ByName(std::string_view name);

}  // namespace Engine::ProceduralTextures
