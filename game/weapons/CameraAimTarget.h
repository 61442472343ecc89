#pragma once
// Keeps its object on the point the player's camera looks at: the first thing the view ray
// meets beyond the character, or a point far out along it. The weapon animation aims the upper
// body, the weapon and the head at this object, so aiming turns the body to where the camera
// looks. Runs after the camera has moved this frame and before the weapon animation reads it.
//   {"name": "AimTarget", "components": [{"type": "CameraAimTarget",
//    "_character": {"ref": "Character"}, "_layers": ["Default", "Ground", "Prop", "Bot"]}]}
#include "engine/core/Core.h"
#include "engine/physics/LayerMask.h"

class CharacterThirdPerson;

class CameraAimTarget : public Engine::Behaviour {
    SANDBOX_REFLECT(CameraAimTarget);

public:
    static constexpr float FarDistance = 100.0f;

    void OnLateUpdate() override;

private:
    Engine::Ref<CharacterThirdPerson> _character;
    // What the view ray can land on (the player's own layers are left out in content).
    Engine::LayerMask _layers = Engine::LayerMask::Everything();
    float _maxDistance = FarDistance;
};
