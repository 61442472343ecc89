/*
 * Connects a panel's OnWorldTap to the target under the tap. OnStart takes the panel set in the
 * level, else one on the same object, else the first in the world; OnDestroy removes the handler
 * again. The decision itself sits in the static ActivateAt, which needs no relay instance.
 */
#include "game/triggers/TapInteractionRelay.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "game/input/RaycastPanel.h"
#include "game/triggers/RaycastInteractionTarget.h"

namespace Triggers {

SANDBOX_DESCRIBE(TapInteractionRelay) { t.Field("_panel", &TapInteractionRelay::_panel); }

bool TapInteractionRelay::ActivateAt(const Engine::RaycastHit& hit) {
    if (!hit.collider) return false;
    Engine::Log::Debug("Tap on {}", hit.collider->GetGameObject()->Name());
    auto* target = hit.collider->GetGameObject()->GetComponent<RaycastInteractionTarget>();
    // A disabled target counts as no target, so the caller gets false.
    if (!target || !target->IsActiveAndEnabled()) return false;
    target->Activate();
    return true;
}

void TapInteractionRelay::OnStart() {
    if (!_panel) _panel = GetComponent<RaycastPanel>();
    if (!_panel) {
        auto panels = GetWorld().FindObjectsOfType<RaycastPanel>();
        if (!panels.empty()) _panel = panels.front();
    }
    if (!_panel) {
        Engine::Log::Warning("TapInteractionRelay {}: no RaycastPanel in the level; taps set nothing off", Name());
        return;
    }
    _panel->OnWorldTap.Add(this, &TapInteractionRelay::OnTap);
}

void TapInteractionRelay::OnDestroy() {
    if (_panel) _panel->OnWorldTap.Remove(this, &TapInteractionRelay::OnTap);
}

}  // namespace Triggers
