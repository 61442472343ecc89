/*
 * Forwards each call to the clock of whichever World is current at that moment, so nothing is
 * stored here between calls. Running times are kept as double and narrowed to float on return,
 * except RealtimeSinceStartup.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/World.h"

namespace Engine {

Clock& Time::Current() { return World::Current().GetClock(); }

float Time::DeltaTime() { return Current().deltaTime; }
float Time::UnscaledDeltaTime() { return Current().unscaledDeltaTime; }
float Time::GetTime() { return static_cast<float>(Current().time); }
float Time::UnscaledTime() { return static_cast<float>(Current().unscaledTime); }
float Time::FixedDeltaTime() { return Current().fixedDeltaTime; }
// Floored above zero, since World::RunFixedSteps subtracts this value to drain its accumulator.
void Time::SetFixedDeltaTime(float dt) { Current().fixedDeltaTime = std::max(0.0001f, dt); }
float Time::FixedTime() { return static_cast<float>(Current().fixedTime); }
float Time::TimeScale() { return Current().timeScale; }
void Time::SetTimeScale(float scale) { Current().timeScale = std::max(0.0f, scale); }
double Time::RealtimeSinceStartup() { return Current().realtimeSinceStartup; }
int64_t Time::FrameCount() { return Current().frameCount; }
bool Time::InFixedTimeStep() { return Current().inFixedStep; }

}  // namespace Engine
