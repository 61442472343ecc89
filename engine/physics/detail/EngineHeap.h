#pragma once
// The physics engine's allocator hook, pointed at size-class pools. The engine frees and makes
// small blocks as bodies fall asleep and wake (broadphase tree nodes); from a pool those cost no
// heap traffic once the pools have grown. Blocks the engine got before the hook was installed, and
// large ones, go to and come from malloc as before.
//
// Install once, before or after the engine has allocated; nothing else in the process may replace
// the hook afterwards (blocks from a pool must come back here).
#include <cstdint>

namespace Engine::detail {

class EngineHeap {
public:
    static void Install();
    // malloc calls made for the engine since the hook was installed (pool growth and large blocks).
    static uint64_t HeapAllocations();
};

}  // namespace Engine::detail
