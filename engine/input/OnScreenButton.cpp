/*
 * Registers the pointer handlers by name with reflection, on top of what the base control
 * describes.
 */
#include "engine/input/OnScreenButton.h"

#include "engine/core/Reflection.h"

namespace Engine {

SANDBOX_DESCRIBE(OnScreenButton) {
    t.Base<OnScreenControl>()
        .Method("OnPointerDown", &OnScreenButton::OnPointerDown)
        .Method("OnPointerUp", &OnScreenButton::OnPointerUp);
}

}  // namespace Engine
