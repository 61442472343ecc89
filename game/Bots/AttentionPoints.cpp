#include "game/Bots/AttentionPoints.h"

#include "engine/core/SettingCheck.h"
#include "game/Bots/AttentionPoint.h"

namespace Bots {
namespace {
struct NavigationSlot {
    Engine::Ref<AttentionPoints> inUse;
};
}  // namespace

SANDBOX_DESCRIBE(AttentionPoints) {}

AttentionPoints* AttentionPoints::Navigation(Engine::World& world) { return world.Local<NavigationSlot>().inUse.Get(); }

void AttentionPoints::OnCreate() {
    // Gathered once: points switched off now never become destinations, which is how a level
    // keeps a point in reserve.
    // (Creation runs before the hierarchy is switched on, so activity is read object by object.)
    const Engine::Transform* top = GetTransform();
    for (AttentionPoint* point : GetGameObject()->GetComponentsInChildren<AttentionPoint>(true)) {
        bool active = point->Enabled();
        for (const Engine::Transform* t = point->GetTransform(); active && t; t = t == top ? nullptr : t->Parent())
            active = t->GetGameObject()->ActiveSelf();
        if (active) _points.emplace_back(point);
    }
    if (_points.empty())
        Engine::Log::Warning(
            "{}: component AttentionPoints: no active AttentionPoint on this object or below it; "
            "walking bots will stand",
            Engine::SettingWhere(*this));
    GetWorld().Local<NavigationSlot>().inUse = this;
}

void AttentionPoints::OnEnable() {
    Engine::Ref<AttentionPoints>& inUse = GetWorld().Local<NavigationSlot>().inUse;
    if (!inUse) inUse = this;
}

void AttentionPoints::OnDisable() {
    // Only the set in use gives up the slot: a second set switched off leaves the first working.
    Engine::Ref<AttentionPoints>& inUse = GetWorld().Local<NavigationSlot>().inUse;
    if (inUse.Get() == this) inUse = nullptr;
}

}  // namespace Bots
