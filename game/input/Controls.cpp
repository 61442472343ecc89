/*
 * Keeps one lazily made input instance in the World's local storage, so each accessor first makes
 * sure that it exists.
 */
#include "game/input/Controls.h"

#include "engine/input/InputSystem.h"

namespace {
struct SharedControls {
    std::unique_ptr<::GameControls> controls;
};
}  // namespace

void Controls::EnsureGameControls(Engine::World& world) {
    auto& slot = world.Local<SharedControls>();
    if (!slot.controls) slot.controls = std::make_unique<::GameControls>(world.Get<Engine::InputSystem>());
}

::GameControls& Controls::GameControls(Engine::World& world) {
    EnsureGameControls(world);
    return *world.Local<SharedControls>().controls;
}

bool Controls::HasGameControls(Engine::World& world) { return world.Local<SharedControls>().controls != nullptr; }

// The instance is shared, so this may run when another control has already enabled it.
void Controls::OnEnable() { GameControls(GetWorld()).Enable(); }
