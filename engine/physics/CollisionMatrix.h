#pragma once
// Which layers collide with which: every pair collides unless content/project.json lists it in
// "collision_matrix" (pairs of layer names or numbers that do NOT collide) or code switches it
// off with IgnoreLayerCollision. Project-wide, like the layer names.
#include <cstdint>

namespace Engine {

class CollisionMatrix {
public:
    // Bits of the layers that `layer` collides with.
    static uint32_t MaskFor(int layer);
    static bool Collides(int a, int b);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    // Bumped on every change; physics worlds refresh their filters when it moves.
    static uint32_t Revision();
    // Re-reads project.json (tests that change it or the content folder).
    static void Reload();
};

}  // namespace Engine
