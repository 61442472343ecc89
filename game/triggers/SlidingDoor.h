#pragma once
// A door (a gate's wing, a chest's lid) that an interaction opens: it moves by _openOffset
// (local) and turns by _openRotation (degrees) over _duration, once. Open again does nothing.
//   {"type": "SlidingDoor", "_openOffset": [0, -2.4, 0], "_duration": 1.2}
#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "game/triggers/IInteractable.h"

namespace Triggers {

class SlidingDoor : public Engine::Behaviour, public IInteractable {
    SANDBOX_REFLECT(SlidingDoor);

public:
    Engine::Event<> OnOpened;

    bool IsOpen() const { return _isOpen; }
    void Open();
    void Interact() override { Open(); }

private:
    glm::vec3 _openOffset{0.0f, -2.0f, 0.0f};
    glm::vec3 _openRotation{0.0f};
    float _duration = 1.0f;
    bool _isOpen = false;
};

}  // namespace Triggers
