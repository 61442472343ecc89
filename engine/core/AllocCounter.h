#pragma once
// Counts heap allocations through a replaced global operator new, so benchmarks and the run
// summary can show that steady-state frames allocate nothing.
#include <cstdint>

namespace Engine::AllocCounter {
uint64_t Count();
// Referenced by the World so the replacement is always linked in.
void Touch();
}  // namespace Engine::AllocCounter
