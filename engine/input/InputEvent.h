#pragma once
// One queued device change. Plain data, so the queue is a reused buffer and recording a
// session is copying these out.
#include <glm/vec2.hpp>

#include "engine/input/ControlPath.h"
#include "engine/input/InputTypes.h"

namespace Engine {

enum class InputEventType : uint8_t {
    SetValue,  // the control takes `value`
    AddDelta,  // `value` is added to a delta control for the rest of this frame
    Touch,     // finger `touchId` went down (Began), moved (Moved) or up (Ended, Canceled) at `value`
};

struct InputEvent {
    InputEventType type = InputEventType::SetValue;
    InputSource source = InputSource::Code;
    int deviceId = 0;
    ControlPath control;  // SetValue and AddDelta
    glm::vec2 value{0.0f};
    int touchId = 0;
    TouchPhase touchPhase = TouchPhase::None;
};

}  // namespace Engine
