/*
 * Deletes the deletable things around the aim point when the key is pressed or the method is
 * called. The pivot leads to the aim target, a small sphere query around it collects shapes, and
 * the objects behind them are asked to delete themselves in a second pass.
 */
#include "game/BuildingSystem/BuildingDeleter.h"

#include <array>

#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/BuildingSystem/BuildingAimTarget.h"
#include "game/BuildingSystem/BuildingPivot.h"
#include "game/BuildingSystem/IDeletable.h"

using namespace Engine;

namespace BuildingSystem {

SANDBOX_DESCRIBE(BuildingDeleter) { t.Method("DeleteOverlappedBuilding", &BuildingDeleter::DeleteOverlappedBuilding); }

void BuildingDeleter::OnCreate() { _pivot = GetComponent<BuildingPivot>(); }

int BuildingDeleter::DeleteOverlappedBuilding() {
    const BuildingPivot* pivot = _pivot.Get();
    const BuildingAimTarget* aim = pivot ? pivot->AimTarget() : nullptr;
    if (!aim) return 0;
    // The buffer is fixed, so one call handles at most MaxShapes shapes.
    std::array<Collider*, MaxShapes> found{};
    const int n = Physics(GetWorld())
                      .OverlapSphereNonAlloc(aim->GetTransform()->Position(), Reach, found, LayerMask::Everything(),
                                             QueryTriggerInteraction::Collide);
    // The shapes first, the deletions after: a deletion must not change what the query saw.
    std::array<Ref<Component>, MaxShapes> targets{};
    int count = 0;
    for (int i = 0; i < n; ++i) {
        // Only the shape's own object is searched, not its parents, and the break allows one entry
        // per shape. An object with two shapes in reach is therefore listed twice.
        for (Component* c : found[static_cast<size_t>(i)]->GetGameObject()->GetComponents<Component>())
            if (dynamic_cast<IDeletable*>(c)) {
                targets[static_cast<size_t>(count++)] = Ref<Component>(c);
                break;
            }
    }
    int calls = 0;
    // An earlier Delete may have removed a later target; if its Ref has become empty, the cast
    // gives null and the entry is skipped.
    for (int i = 0; i < count; ++i)
        if (auto* deletable = dynamic_cast<IDeletable*>(targets[static_cast<size_t>(i)].Get())) {
            deletable->Delete();
            ++calls;
        }
    return calls;
}

void BuildingDeleter::OnUpdate() {
    const InputSystem* input = GetWorld().Get<InputSystem>();
    if (input && input->GetKeyboard().WasPressedThisFrame(Key::E)) DeleteOverlappedBuilding();
}

}  // namespace BuildingSystem
