#pragma once
// The level's one outline: what the tool gun holds is drawn with it. One per level; a second
// removes itself.
#include "engine/core/Core.h"
#include "engine/render/Outlinable.h"

namespace Engine {
class Renderer;
}  // namespace Engine

namespace Effects {

class SetupOutlinable : public Engine::Behaviour {
    SANDBOX_REFLECT(SetupOutlinable);

public:
    static SetupOutlinable* Instance(Engine::World& world);
    // Adds a target (one already outlined is left as it is).
    static void SetRenderer(Engine::World& world, Engine::Renderer* renderer);
    // Removes every target, from the last to the first.
    static void ClearRenderers(Engine::World& world);
    Engine::Outlinable* Outline() const { return _outlinable.Get(); }

    void OnCreate() override;

private:
    Engine::Ref<Engine::Outlinable> _outlinable;
};

}  // namespace Effects
