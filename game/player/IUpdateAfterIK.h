#pragma once
// Something that must follow the body after the weapon IK has bent it this frame: the weapon
// animation calls ManualUpdate once per frame, after the ragdoll pose is on the model and the
// IK passes ran, in the order of its list.
class IUpdateAfterIK {
public:
    virtual ~IUpdateAfterIK() = default;
    virtual void ManualUpdate() = 0;
};
