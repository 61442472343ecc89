#include "engine/tween/Tweens.h"

#include <string>

#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"

namespace Engine {

SANDBOX_SUBSYSTEM(Tweens, 200);

Tweens::Tweens(World& world) : _world(world) { Reserve(InitialCapacity); }

void Tweens::AddLoopSteps(PlayerLoopSystem& loop) {
    loop.InsertStep(LoopPhase::Update,
                    {std::string(StepName),
                     [this] {
                         const Clock& c = _world.GetClock();
                         Update(c.deltaTime, c.unscaledDeltaTime);
                     }},
                    LoopStep::DelayedCalls);
}

// Completion callbacks must not run into a World that is tearing down.
void Tweens::OnShutdown() { KillAll(false); }

}  // namespace Engine
