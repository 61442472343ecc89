#pragma once
// The tool gun: holds "Hit" to grab the first body on its beam and carry it along the aim,
// throws it on release, knocks bots into their ragdoll and carries a limb, and flashes a short
// beam to everything the building creator places.
#include "engine/core/Core.h"
#include "game/weapons/AbstractWeapon.h"

class ToolGun : public AbstractWeapon {
    SANDBOX_REFLECT(ToolGun);

public:
    // The short link: a brief beam from the muzzle to `target`.
    void FastLinkToTransform(Engine::Transform* target);
};
