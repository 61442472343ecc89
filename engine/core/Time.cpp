#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/World.h"

namespace Engine {

Clock& Time::Current() { return World::Current().clock(); }

float Time::deltaTime() { return Current().deltaTime; }
float Time::unscaledDeltaTime() { return Current().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(Current().time); }
float Time::unscaledTime() { return static_cast<float>(Current().unscaledTime); }
float Time::fixedDeltaTime() { return Current().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float dt) { Current().fixedDeltaTime = std::max(0.0001f, dt); }
float Time::fixedTime() { return static_cast<float>(Current().fixedTime); }
float Time::timeScale() { return Current().timeScale; }
void Time::SetTimeScale(float scale) { Current().timeScale = std::max(0.0f, scale); }
double Time::realtimeSinceStartup() { return Current().realtimeSinceStartup; }
int64_t Time::frameCount() { return Current().frameCount; }
bool Time::inFixedTimeStep() { return Current().inFixedStep; }

}  // namespace Engine
