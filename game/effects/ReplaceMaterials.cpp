/*
 * Hands a renderer a new material list in one of two ways. Replace passes the listed materials
 * themselves, while ReplaceWithOverride passes clones that take over texture and smoothness from
 * the materials now in the same slots.
 */
#include "game/effects/ReplaceMaterials.h"

#include "engine/core/Log.h"
#include "engine/core/SettingCheck.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace Effects {

SANDBOX_DESCRIBE(ReplaceMaterials) {
    t.Field("_renderer", &ReplaceMaterials::_renderer)
        .Field("_materials", &ReplaceMaterials::_materials)
        .Method("Replace", &ReplaceMaterials::Replace)
        .Method("ReplaceWithOverride", &ReplaceMaterials::ReplaceWithOverride);
}

void ReplaceMaterials::Replace() {
    if (Engine::Renderer* renderer = _renderer.Get()) renderer->SetSharedMaterials(_materials);
    else Engine::Log::Warning("{}: _renderer is not set; nothing to replace", Engine::SettingWhere(*this));
}

bool ReplaceMaterials::ReplaceWithOverride() {
    Engine::Renderer* renderer = _renderer.Get();
    if (!renderer) {
        Engine::Log::Warning("{}: _renderer is not set; nothing to replace", Engine::SettingWhere(*this));
        return false;
    }
    const std::vector<std::shared_ptr<Engine::Material>>& current = renderer->SharedMaterials();
    // Checked before the loop, which reads current[i] for every replacement.
    if (current.size() < _materials.size()) {
        Engine::Log::Warning("{}: the renderer has {} materials for {} replacements; left as it is",
                             Engine::SettingWhere(*this), current.size(), _materials.size());
        return false;
    }
    // Collected in full before the renderer is touched, so a missing material at slot 2 does not
    // leave slots 0 and 1 already swapped.
    std::vector<std::shared_ptr<Engine::Material>> copies;
    copies.reserve(_materials.size());
    for (size_t i = 0; i < _materials.size(); ++i) {
        if (!_materials[i] || !current[i]) {
            Engine::Log::Warning("{}: material {} is missing; left as it is", Engine::SettingWhere(*this), i);
            return false;
        }
        // A clone, because the listed material may be shared: writing this renderer's texture into
        // it would change it for its other users.
        std::shared_ptr<Engine::Material> copy = _materials[i]->Clone();
        copy->SetMainTexture(current[i]->MainTexture());
        copy->SetFloat("_Smoothness", current[i]->GetFloat("_Smoothness"));
        copies.push_back(std::move(copy));
    }
    renderer->SetSharedMaterials(std::move(copies));
    return true;
}

}  // namespace Effects
