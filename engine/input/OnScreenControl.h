#pragma once
// Base of the controls drawn on screen that feed a bound control "exactly like hardware": the
// value goes to the shared virtual device of the path's kind ("<Gamepad>/leftStick" feeds the
// on-screen gamepad), so actions bound to that path see it as they see a real pad. Which path
// is set in the scene (`_controlPath`). Disabling the control sends its rest value, so a
// button hidden while held does not stay pressed.
//
// Derived controls that override OnEnable or OnDisable call these versions.
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/ReflectMacros.h"
#include "engine/input/ControlPath.h"

namespace Engine {

class OnScreenControl : public Behaviour {
    SANDBOX_REFLECT(OnScreenControl);

public:
    const std::string& GetControlPath() const { return _controlPath; }
    // False (and logged) for a bad path; the previous control is released either way.
    bool SetControlPath(std::string_view path);

    void SendValueToControl(float value);
    void SendValueToControl(glm::vec2 value);
    void SendDefaultValueToControl();

    void OnEnable() override;
    void OnDisable() override;

protected:
    std::string _controlPath;

private:
    bool Resolve();
    void Send(glm::vec2 value);

    ControlPath _control;
    bool _resolved = false;
    bool _sentNonDefault = false;
};

}  // namespace Engine
