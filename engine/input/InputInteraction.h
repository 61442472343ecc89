#pragma once
// Interactions change how a binding drives its action's phases. "Tap(duration=0.2,pressPoint=0.5)":
// started at the press, performed when released within `duration` seconds, canceled once held
// longer (the release after that does nothing).
#include <cstdint>
#include <string>

#include "engine/input/InputCall.h"

namespace Engine {

enum class InteractionType : uint8_t { None, Tap };

struct InputInteraction {
    InteractionType type = InteractionType::None;
    float duration = 0;    // 0: the input system's default tap time
    float pressPoint = 0;  // 0: the input system's default press point

    static bool Create(const InputCall& call, InputInteraction& out, std::string* outError);
};

}  // namespace Engine
