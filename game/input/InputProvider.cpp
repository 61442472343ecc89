/*
 * Creates the World's instance on first access and enables it there, since callers get it ready to
 * read. Its slot type is separate from the one Controls uses, so the two never share an instance.
 */
#include "game/input/InputProvider.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace {
struct ProvidedControls {
    std::unique_ptr<::GameControls> controls;
};
}  // namespace

::GameControls& InputProvider::GameControls(Engine::World& world) {
    auto& slot = world.Local<ProvidedControls>();
    if (!slot.controls) {
        slot.controls = std::make_unique<::GameControls>(world.Get<Engine::InputSystem>());
        slot.controls->Enable();
    }
    return *slot.controls;
}
