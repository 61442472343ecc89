/*
 * Matches the id of an entering object against a key list and, on a hit, sends an analytics event
 * before telling listeners. Objects without an id are dropped first, and an empty list matches
 * nothing.
 */
#include "game/triggers/TriggerObjectById.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "game/rewards/AnalyticsSender.h"
#include "game/triggers/TriggerId.h"

namespace Triggers {

SANDBOX_DESCRIBE(TriggerObjectById) { t.Field("_keys", &TriggerObjectById::_keys); }

void TriggerObjectById::OnTriggerEnter(Engine::Collider& other) {
    Engine::GameObject* go = other.GetGameObject();
    const TriggerId* id = go->GetComponent<TriggerId>();
    if (!id) return;
    if (std::find(_keys.begin(), _keys.end(), id->Id()) == _keys.end()) return;
    AnalyticsSender::SendEvent(GetWorld(), AnalyticsEventType::Trigger, "type", go->Name());
    _onTriggered.Invoke(go);
}

}  // namespace Triggers
