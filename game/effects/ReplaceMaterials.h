#pragma once
// Swaps a renderer's materials for its own list, as they are or keeping the look of the
// surfaces underneath (texture and smoothness of each slot).
#include <memory>
#include <vector>

#include "engine/core/Core.h"

namespace Engine {
class Material;
class Renderer;
}  // namespace Engine

namespace Effects {

class ReplaceMaterials : public Engine::Behaviour {
    SANDBOX_REFLECT(ReplaceMaterials);

public:
    void Replace();
    // Copies of the list, each given the main texture and "_Smoothness" of the renderer's
    // current material in the same slot. The renderer needs a material for every slot; with
    // fewer nothing changes and a warning says why.
    bool ReplaceWithOverride();

private:
    Engine::Ref<Engine::Renderer> _renderer;
    std::vector<std::shared_ptr<Engine::Material>> _materials;
};

}  // namespace Effects
