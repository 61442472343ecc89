#pragma once
// Waits shared by every timed routine of the game. They are plain constants, so a routine
// that waits on one makes no wait object of its own.
#include "engine/core/Routine.h"
#include "game/foundation/IPublicTimer.h"

struct TimersHelper {
    static constexpr Engine::WaitForSeconds WaitHalf{0.5f};
    static constexpr Engine::WaitForSeconds Wait1{1.0f};
    static constexpr Engine::WaitForSeconds Wait2{2.0f};
    static constexpr Engine::WaitForSeconds Wait3{3.0f};
    static constexpr Engine::WaitForSeconds Wait5{5.0f};
    static constexpr Engine::WaitForSecondsRealtime Wait1Real{1.0f};
    // The step subtracted each second from the loot box and reward-delay countdowns.
    static constexpr TimeSpan TimeOne{1.0};
};
