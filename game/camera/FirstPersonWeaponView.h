#pragma once
// The weapon view of the first person: the held weapon in front of the camera, low on the right,
// its barrel on the look point. The body's own hands hold it too low to be seen from the eye.
//
// The weapon holder rides in the right hand, so this moves it after the IK has bent the body
// (the weapon animation calls ManualUpdate; list this component in its UpdateAfterIKArray), and
// puts it back into the hand at the start of the next late update, before the weapon animation
// and the IK read it. In between, the frame's input and physics steps see the weapon where the
// player saw it, so shots leave from the gun on the screen.
#include "engine/core/Core.h"
#include "game/player/IUpdateAfterIK.h"

class FirstPersonWeaponView : public Engine::Behaviour, public IUpdateAfterIK {
    SANDBOX_REFLECT(FirstPersonWeaponView);

public:
    static constexpr glm::vec3 DefaultViewOffset{0.17f, -0.19f, 0.46f};

    void ManualUpdate() override;
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    Engine::Ref<Engine::Transform> _weaponHolder;
    // Where the weapon sits, in the camera's axes (x right, y up, z ahead).
    glm::vec3 _viewOffset = DefaultViewOffset;

    bool _moved = false;
    glm::vec3 _handPosition{0};
    glm::quat _handRotation{1, 0, 0, 0};
};
