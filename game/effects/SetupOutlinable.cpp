/*
 * The first instance created in a world takes its slot and makes sure it has an Outlinable. The
 * static calls then reach that outline through the slot, so callers need the world but no
 * reference to the object.
 */
#include "game/effects/SetupOutlinable.h"

#include "engine/render/Outlinable.h"
#include "engine/render/Renderer.h"

namespace Effects {
namespace {
struct Current {
    Engine::Ref<SetupOutlinable> setup;
};
}  // namespace

SANDBOX_DESCRIBE(SetupOutlinable) { t.Field("_outlinable", &SetupOutlinable::_outlinable); }

SetupOutlinable* SetupOutlinable::Instance(Engine::World& world) { return world.Local<Current>().setup.Get(); }

void SetupOutlinable::OnCreate() {
    Current& current = GetWorld().Local<Current>();
    // A second instance destroys its own object before looking for or adding an outline.
    if (current.setup) {
        Engine::Destroy(GetGameObject());
        return;
    }
    current.setup = this;
    // Without one in content the object outlines with the engine's default look.
    if (!_outlinable) _outlinable = GetComponent<Engine::Outlinable>();
    if (!_outlinable) _outlinable = GetGameObject()->AddComponent<Engine::Outlinable>();
}

void SetupOutlinable::SetRenderer(Engine::World& world, Engine::Renderer* renderer) {
    SetupOutlinable* setup = Instance(world);
    // Without an instance, an outline or a renderer, the call does nothing.
    if (Engine::Outlinable* outline = setup ? setup->Outline() : nullptr; outline && renderer)
        outline->AddTarget(renderer);
}

void SetupOutlinable::ClearRenderers(Engine::World& world) {
    SetupOutlinable* setup = Instance(world);
    if (Engine::Outlinable* outline = setup ? setup->Outline() : nullptr) outline->ClearTargets();
}

}  // namespace Effects
