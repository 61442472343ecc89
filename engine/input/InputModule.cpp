/*
 * Registers the on-screen control types by name and the input system as a subsystem.
 */
#include "engine/input/InputModule.h"

#include "engine/core/Registry.h"
#include "engine/input/InputSystem.h"
#include "engine/input/OnScreenButton.h"
#include "engine/input/OnScreenControl.h"
#include "engine/input/OnScreenStick.h"

namespace Engine {

void RegisterInputModule(Registry& r) {
    r.AddType<OnScreenButton>("OnScreenButton");
    r.AddType<OnScreenControl>("OnScreenControl");
    r.AddType<OnScreenStick>("OnScreenStick");
    // InputSystem.cpp passes the same 10 to SANDBOX_SUBSYSTEM.
    r.AddSubsystem<InputSystem>(10);
}

}  // namespace Engine
