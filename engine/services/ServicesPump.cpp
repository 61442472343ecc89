#include "engine/services/ServicesPump.h"

#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/services/AdService.h"

namespace Engine {

void ServicesPump::AddLoopSteps(PlayerLoopSystem& loop) {
    PlayerLoopStep step{"AdNetwork", [] { AdService::Tick(Time::UnscaledDeltaTime()); }};
    if (!loop.InsertStepBefore(LoopPhase::Update, step, LoopStep::Starts)) loop.InsertStep(LoopPhase::Update, step);
}

}  // namespace Engine
