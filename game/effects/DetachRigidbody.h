#pragma once
// Frees bodies that ride on other objects: at the end of the frame each body goes to the top
// of the scene, is switched on and placed where its parent was, and falls from there.
#include <vector>

#include "engine/core/Core.h"

namespace Engine {
class Rigidbody;
}

namespace Effects {

class DetachRigidbody : public Engine::Behaviour {
    SANDBOX_REFLECT(DetachRigidbody);

public:
    void Detach();

private:
    Engine::Routine DetachAtEndOfFrame();
    std::vector<Engine::Ref<Engine::Rigidbody>> _rbs;
};

}  // namespace Effects
