#pragma once
// Put on the object that carries a placed thing's shapes: the deleter removes it, and everything
// below it, when the aim point touches one of them. Before going it tells the building history,
// so a deletion can be undone. A shape on a child of the thing names the thing as `_root`
// (a ramp's tilted slab): the whole thing goes, not the slab alone.
//   {"type": "DeletableBuilding", "_root": {"ref": ""}}
#include "engine/core/Core.h"
#include "game/BuildingSystem/IDeletable.h"

namespace BuildingSystem {

class DeletableBuilding : public Engine::Behaviour, public IDeletable {
    SANDBOX_REFLECT(DeletableBuilding);

public:
    void Delete() override;
    // Raised with the object about to go, once per deletion (a second Delete of the same object
    // in one frame is no new deletion).
    static Engine::Event<Engine::GameObject*>& OnDeleting(Engine::World& world);

private:
    Engine::GameObject* Target() const;

    Engine::Ref<Engine::GameObject> _root;
    bool _deleted = false;
};

}  // namespace BuildingSystem
