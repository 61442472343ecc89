#pragma once
// Puts its object under a bone of the humanoid skeleton above it, at a fixed offset: the
// player's weapon holder rides in the right hand. The skeleton is built when the model is
// created, after a template's references are resolved, so the holder sits under the model in
// content and moves into the bone at creation. References to it stay valid.
//   {"name": "WeaponHolder", "components": [{"type": "WeaponSocket", "_bone": "RightHand",
//    "_localPosition": [0, -0.08, 0.02], "_localRotation": [0, 0, 0]}]}
#include <string>

#include "engine/core/Core.h"

class WeaponSocket : public Engine::Behaviour {
    SANDBOX_REFLECT(WeaponSocket);

public:
    void OnCreate() override;

private:
    std::string _bone = "RightHand";
    glm::vec3 _localPosition{0};
    glm::vec3 _localRotation{0};  // Euler degrees
};
