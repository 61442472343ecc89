/*
 * Adds a frame-loop step that ticks the ads by the world's unscaled delta, so a changed time scale
 * does not slow them.
 */
#include "engine/services/ServicesPump.h"

#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/AdService.h"

namespace Engine {

SANDBOX_SUBSYSTEM(ServicesPump, 900);

void ServicesPump::AddLoopSteps(PlayerLoopSystem& loop) {
    const Clock* clock = &_world.GetClock();
    PlayerLoopStep step{"AdNetwork", [clock] { AdService::Tick(clock->UnscaledDeltaTime()); }};
    // Goes into the Update phase without a fixed neighbour when it cannot be placed before Starts.
    if (!loop.InsertStepBefore(LoopPhase::Update, step, LoopStep::Starts)) loop.InsertStep(LoopPhase::Update, step);
}

}  // namespace Engine
