#pragma once
// Puts its object under a bone of the humanoid skeleton above it, at a fixed offset: the
// player's weapon holder rides in the right hand. The skeleton is built when the model is
// created, after a template's references are resolved, so the holder sits under the model in
// content and moves into the bone at creation. References to it stay valid.
//
// The player's holder is turned so that, in the rifle aim pose, its +Z runs along the barrel
// towards the aim and +Y is up: weapons are built with the muzzle on +Z. The aim poses hold
// the left arm almost straight, so a left-hand grip more than about 0.2 m out along the barrel
// from the holder is out of reach.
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
