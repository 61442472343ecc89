#pragma once
// Passes the HUD's taps on the world to the tap targets: a tap whose ray meets a shape whose
// own object carries a RaycastInteractionTarget sets that target off. It sits next to the
// RaycastPanel it listens to (or finds the level's first one).
#include "engine/core/Core.h"

namespace Engine {
struct RaycastHit;
}
class RaycastPanel;

namespace Triggers {

class TapInteractionRelay : public Engine::Behaviour {
    SANDBOX_REFLECT(TapInteractionRelay);

public:
    // True when the hit set a target off.
    static bool ActivateAt(const Engine::RaycastHit& hit);

    void OnStart() override;
    void OnDestroy() override;

private:
    void OnTap(const Engine::RaycastHit& hit) { ActivateAt(hit); }

    Engine::Ref<RaycastPanel> _panel;
};

}  // namespace Triggers
