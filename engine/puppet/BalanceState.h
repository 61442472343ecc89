#pragma once
#include <cstdint>

namespace Engine {

// The balance behaviour's state: pinned to the animation, fallen and limp, or getting up.
enum class BalanceState : uint8_t { Normal = 0, Unpinned = 1, GetUp = 2 };

}  // namespace Engine
