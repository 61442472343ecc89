#pragma once
// Keeps the building aim point where the player's view meets the level, but never farther
// than arm's reach of the tool gun: looking at the sky puts it in the air ahead, so a prop
// is never placed a hundred metres away. The player's own body is skipped by the layers.
//   {"type": "BuildingAimRay", "_layers": ["Default", "Ground", "Prop", "Bot"], "_maxDistance": 14}
#include "engine/core/Core.h"
#include "engine/physics/LayerMask.h"

namespace BuildingSystem {

class BuildingAimRay : public Engine::Behaviour {
    SANDBOX_REFLECT(BuildingAimRay);

public:
    void OnLateUpdate() override;

private:
    Engine::LayerMask _layers = Engine::LayerMask::Everything();
    float _maxDistance = 14.0f;
    // The camera sits behind the character: hits nearer than this are the player's surroundings
    // behind its back.
    float _minDistance = 2.0f;
};

}  // namespace BuildingSystem
