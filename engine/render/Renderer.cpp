/*
 * Keeps a renderer's material list and, beside it, a mark per slot telling whether that material
 * is already this renderer's private clone. The setters install shared materials and clear the
 * marks, while GetMaterial and Materials clone unmarked slots in place on first access. Enabling
 * and disabling add the renderer to the world's RenderSystem and remove it again.
 */
#include "engine/render/Renderer.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

SANDBOX_DESCRIBE(Renderer) {
    t.Field("_materials", &Renderer::_materials)
        .Field("castShadows", &Renderer::castShadows)
        .Field("receiveShadows", &Renderer::receiveShadows)
        .Field("sortingOrder", &Renderer::sortingOrder);
}

Renderer::~Renderer() {
    // An index still at its initial -1 skips the lookup, so such a renderer does not touch the
    // world here.
    if (_systemIndex >= 0)
        if (RenderSystem* rs = GetWorld().Get<RenderSystem>()) rs->Unregister(this);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _materials = std::move(materials);
    _ownCopy.assign(_materials.size(), false);
}

void Renderer::SwapSharedMaterials(std::vector<std::shared_ptr<Material>>& materials) {
    _materials.swap(materials);
    // Every slot swapped in counts as shared, even a clone made earlier, so the next GetMaterial
    // copies it again.
    _ownCopy.assign(_materials.size(), false);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (_materials.empty()) {
        _materials.push_back(std::move(material));
        _ownCopy.push_back(false);
        return;
    }
    // Materials read from content fill the list without the copy marks.
    _ownCopy.resize(_materials.size(), false);
    _materials[0] = std::move(material);
    _ownCopy[0] = false;
}

Material* Renderer::GetMaterial() {
    if (_materials.empty()) return nullptr;
    // Without this, a list filled past the setters would index marks that do not exist.
    _ownCopy.resize(_materials.size(), false);
    // A null slot stays unmarked and yields null.
    if (!_ownCopy[0] && _materials[0]) {
        _materials[0] = _materials[0]->Clone();
        _ownCopy[0] = true;
    }
    return _materials[0].get();
}

const std::vector<std::shared_ptr<Material>>& Renderer::Materials() {
    _ownCopy.resize(_materials.size(), false);
    for (size_t i = 0; i < _materials.size(); ++i)
        if (!_ownCopy[i] && _materials[i]) {
            _materials[i] = _materials[i]->Clone();
            _ownCopy[i] = true;
        }
    return _materials;
}

void Renderer::OnEnable() {
    if (RenderSystem* rs = GetWorld().Get<RenderSystem>()) rs->Register(this);
}

void Renderer::OnDisable() {
    if (RenderSystem* rs = GetWorld().Get<RenderSystem>()) rs->Unregister(this);
}

}  // namespace Engine
