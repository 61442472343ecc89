#include "game/weapons/ToolGun.h"

// Stand-in bodies; the tool gun is written next.
SANDBOX_DESCRIBE(ToolGun) { t.Base<AbstractWeapon>(); }

void ToolGun::FastLinkToTransform(Engine::Transform*) {}
