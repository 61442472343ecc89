/*
 * Parses the control path when the control is enabled or the path is set, then queues values for
 * it on the virtual device of that kind. Nothing is sent while the path is unresolved.
 */
#include "engine/input/OnScreenControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace Engine {

SANDBOX_REGISTER(OnScreenControl) { t.Field("_controlPath", &OnScreenControl::_controlPath); }

bool OnScreenControl::Resolve() {
    // Cleared first, so an empty or bad path leaves the control silent.
    _resolved = false;
    if (_controlPath.empty()) return false;
    std::string error;
    if (!ControlPath::TryParse(_controlPath, _control, &error)) {
        Log::Error("{}: on-screen control on \"{}\": {}", TypeName(), GetGameObject() ? GetGameObject()->Name() : "?",
                   error);
        return false;
    }
    _resolved = true;
    return true;
}

bool OnScreenControl::SetControlPath(std::string_view path) {
    // Must come before the path changes, because Send still aims at the old control here.
    SendDefaultValueToControl();
    _controlPath = std::string(path);
    return Resolve();
}

void OnScreenControl::Send(glm::vec2 value) {
    InputSystem* input = GetWorld().Get<InputSystem>();
    if (!_resolved || !input) return;
    if (_control.Dimensions() == 1) value.y = 0.0f;
    input->VirtualDevice(_control.device).QueueValue(_control, value, InputSource::Virtual);
    // Lets SendDefaultValueToControl skip a control already at rest, so a second release queues
    // nothing.
    _sentNonDefault = value != glm::vec2(0.0f);
}

void OnScreenControl::SendValueToControl(float value) { Send({value, 0.0f}); }
void OnScreenControl::SendValueToControl(glm::vec2 value) { Send(value); }

void OnScreenControl::SendDefaultValueToControl() {
    if (_sentNonDefault) Send(glm::vec2(0.0f));
}

void OnScreenControl::OnEnable() { Resolve(); }

void OnScreenControl::OnDisable() { SendDefaultValueToControl(); }

}  // namespace Engine
