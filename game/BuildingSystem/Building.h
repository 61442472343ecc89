#pragma once
// A prop template of the catalogue. Its preview neither collides nor falls: every shape off,
// the body kinematic without gravity, the mesh drawn with the preview material.
//   {"type": "Building", "_mainCollider": {"ref": ""}, "_renderer": {"ref": "Visual"},
//    "_rigidbody": {"ref": ""}, "_colliders": [{"ref": "", "component": "BoxCollider"}],
//    "_renderers": [{"ref": "Visual/Band"}]}
// `_renderers` are the further parts of a prop drawn in several pieces, see-through with the rest.
#include <vector>

#include "game/BuildingSystem/BuildableObject.h"

namespace Engine {
class Collider;
class Renderer;
class Rigidbody;
}  // namespace Engine

namespace BuildingSystem {

class Building : public BuildableObject {
    SANDBOX_REFLECT(Building);

public:
    void SetToPreview(const std::shared_ptr<Engine::Material>& material) override;

private:
    Engine::Ref<Engine::Collider> _mainCollider;  // may be absent
    Engine::Ref<Engine::Renderer> _renderer;
    Engine::Ref<Engine::Rigidbody> _rigidbody;
    std::vector<Engine::Ref<Engine::Collider>> _colliders;
    std::vector<Engine::Ref<Engine::Renderer>> _renderers;
};

}  // namespace BuildingSystem
