/*
 * Turns a copy of a prop into a harmless preview. SetToPreview switches off its colliders, hands
 * its renderers to ShowWith for the preview material and stops its physics body. Each part is
 * looked up through a reference and skipped when unset, so a simple prop may fill in just some of
 * them.
 */
#include "game/BuildingSystem/Building.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"

namespace BuildingSystem {

SANDBOX_DESCRIBE(Building) {
    t.Base<BuildableObject>()
        .Field("_mainCollider", &Building::_mainCollider)
        .Field("_renderer", &Building::_renderer)
        .Field("_rigidbody", &Building::_rigidbody)
        .Field("_colliders", &Building::_colliders)
        .Field("_renderers", &Building::_renderers);
}

namespace {
// A renderer with 3 slots gets the same material three times; one that has no slots yet still gets
// one.
void ShowWith(Engine::Renderer* renderer, const std::shared_ptr<Engine::Material>& material) {
    if (!renderer) return;
    // Every slot, so a prop of several materials turns see-through as a whole.
    std::vector<std::shared_ptr<Engine::Material>> materials(std::max<size_t>(1, renderer->SharedMaterials().size()),
                                                             material);
    renderer->SetSharedMaterials(std::move(materials));
}
}  // namespace

void Building::SetToPreview(const std::shared_ptr<Engine::Material>& material) {
    if (Engine::Collider* main = _mainCollider.Get()) main->SetEnabled(false);
    ShowWith(_renderer.Get(), material);
    for (const auto& renderer : _renderers) ShowWith(renderer.Get(), material);
    if (Engine::Rigidbody* body = _rigidbody.Get()) {
        body->SetUseGravity(false);
        body->SetIsKinematic(true);
    }
    for (const auto& collider : _colliders)
        if (collider) collider->SetEnabled(false);
}

}  // namespace BuildingSystem
