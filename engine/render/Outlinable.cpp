/*
 * Holds the list of renderers to outline and registers itself with the world's RenderSystem while
 * enabled. Targets can be edited at any time, since the list is independent of registration.
 */
#include "engine/render/Outlinable.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

SANDBOX_REGISTER(Outlinable) {
    t.Field("outlineColor", &Outlinable::outlineColor)
        .Field("width", &Outlinable::width)
        .Field("targets", &Outlinable::_targets);
}

Outlinable::~Outlinable() {
    // An index still at its initial -1 skips the render system lookup.
    if (_systemIndex >= 0)
        if (RenderSystem* rs = GetWorld().Get<RenderSystem>()) rs->UnregisterOutline(this);
}

void Outlinable::AddTarget(Renderer* renderer) {
    if (!renderer) return;
    // A linear scan keeps each renderer in the list once.
    for (const Ref<Renderer>& r : _targets)
        if (r.Get() == renderer) return;
    _targets.emplace_back(renderer);
}

void Outlinable::RemoveTarget(Renderer* renderer) {
    // Passing null removes the entries whose reference resolves to null.
    std::erase_if(_targets, [renderer](const Ref<Renderer>& r) { return r.Get() == renderer; });
}

void Outlinable::ClearTargets() {
    while (!_targets.empty()) _targets.pop_back();
}

void Outlinable::OnEnable() {
    if (RenderSystem* rs = GetWorld().Get<RenderSystem>()) rs->RegisterOutline(this);
}

void Outlinable::OnDisable() {
    if (RenderSystem* rs = GetWorld().Get<RenderSystem>()) rs->UnregisterOutline(this);
}

}  // namespace Engine
