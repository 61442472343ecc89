/*
 * Removes a placed object once: the first Delete sets a flag, raises the world's event with the
 * target and then asks for its destruction.
 */
#include "game/BuildingSystem/DeletableBuilding.h"

namespace BuildingSystem {
namespace {
struct DeleteEvents {
    Engine::Event<Engine::GameObject*> onDeleting;
};
}  // namespace

SANDBOX_DESCRIBE(DeletableBuilding) {
    t.Field("_root", &DeletableBuilding::_root).Method("Delete", &DeletableBuilding::Delete);
}

Engine::GameObject* DeletableBuilding::Target() const { return _root ? _root.Get() : GetGameObject(); }

Engine::Event<Engine::GameObject*>& DeletableBuilding::OnDeleting(Engine::World& world) {
    return world.Local<DeleteEvents>().onDeleting;
}

void DeletableBuilding::Delete() {
    if (_deleted) return;
    _deleted = true;
    Engine::GameObject* target = Target();
    // Raised before Destroy, so listeners still get an object they can read.
    OnDeleting(GetWorld()).Invoke(target);
    Engine::Destroy(target);
}

}  // namespace BuildingSystem
