/*
 * Connects three parts of a mine: the landing of its Placeable, a trigger volume and the
 * Explosible. OnCreate sets the volume up switched off and waits for the landing; Arm switches it
 * on, and from then on OnTriggerEnter lights the fuse.
 */
#include "game/weapons/MineTrigger.h"

#include <string>

#include "engine/core/SettingCheck.h"
#include "engine/physics/Collider.h"
#include "game/weapons/Explosible.h"
#include "game/weapons/Placeable.h"

using namespace Engine;

SANDBOX_DESCRIBE(MineTrigger) {
    t.Field("_placeable", &MineTrigger::_placeable)
        .Field("_explosible", &MineTrigger::_explosible)
        .Field("_colliderTrigger", &MineTrigger::_colliderTrigger)
        .Field("_layerMask", &MineTrigger::_layerMask);
}

void MineTrigger::OnCreate() {
    const std::string where = SettingWhere(*this) + ": component MineTrigger";
    if (!_placeable) _placeable = GetComponentInParent<Placeable>();
    if (!_explosible) _explosible = GetComponentInParent<Explosible>();
    if (!_explosible) Log::Warning("{}: field _explosible: no Explosible to set off; the mine is a dud", where);
    Collider* trigger = _colliderTrigger.Get();
    if (!trigger) {
        Log::Warning("{}: field _colliderTrigger: no trigger volume; nothing can set the mine off", where);
        // Leaves before any subscription is made, so a mine without a volume is never armed.
        return;
    }
    if (!trigger->IsTrigger()) {
        Log::Warning("{}: field _colliderTrigger: '{}' is not a trigger volume; made one", where, trigger->Name());
        trigger->SetIsTrigger(true);
    }
    if (trigger->GetGameObject() != GetGameObject())
        Log::Warning("{}: field _colliderTrigger: the volume is on '{}', whose contacts this mine never hears", where,
                     trigger->Name());
    // The excluded layers are the complement of the wanted ones: a mask with only bits 0 and 2 set
    // excludes every layer but those two.
    trigger->SetExcludeLayers(LayerMask(~_layerMask.value));
    // Off until landed, whatever the template says: a falling mine must not go off on its way.
    trigger->SetEnabled(false);
    Placeable* placeable = _placeable.Get();
    // A mine with no Placeable, or one already placed, has no landing to wait for and is armed at
    // once.
    if (!placeable || placeable->isPlaced) Arm();
    else _placedSubscription = placeable->OnPlaced.Add(this, [this] { Arm(); });
}

void MineTrigger::OnDestroy() {
    if (Placeable* p = _placeable.Get()) p->OnPlaced.Remove(_placedSubscription);
    _placedSubscription = 0;
}

void MineTrigger::Arm() {
    _armed = true;
    if (Collider* trigger = _colliderTrigger.Get()) trigger->SetEnabled(true);
}

void MineTrigger::OnTriggerEnter(Collider& other) {
    // The layer is tested here as well as on the volume, and contacts before arming are dropped.
    // Later entries may call again, since a fuse that is lit stays as it is.
    if (!_armed || !_layerMask.Contains(other.GetGameObject()->Layer())) return;
    if (Explosible* e = _explosible.Get()) e->ExplodeWithDelay();
}
