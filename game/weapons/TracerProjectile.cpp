/*
 * Shows a weapon's rays as short-lived lines by listening to its OnProjectileCasted event. A
 * line's enabled state is the sole mark of being busy: OnRay takes the first disabled line and
 * starts Shrink, which disables it when done, so enabling one elsewhere takes it out of use.
 */
#include "game/weapons/TracerProjectile.h"

#include <algorithm>

#include "engine/core/SettingCheck.h"
#include "engine/render/LineRenderer.h"
#include "game/weapons/AbstractWeapon.h"

using namespace Engine;

SANDBOX_DESCRIBE(TracerProjectile) {
    t.Field("_hitscanWeapon", &TracerProjectile::_hitscanWeapon).Field("_lines", &TracerProjectile::_lines);
}

void TracerProjectile::OnCreate() {
    const std::string where = SettingWhere(*this);
    if (!_hitscanWeapon) _hitscanWeapon = GetComponentInParent<AbstractWeapon>();
    if (_lines.empty()) Log::Warning("{}: field _lines: no lines; the weapon shoots without tracers", where);
    for (Ref<LineRenderer>& line : _lines)
        if (LineRenderer* l = line.Get()) {
            l->useWorldSpace = true;
            l->SetPositionCount(2);
        }
    // Frees the lines for OnRay, which passes over enabled ones.
    HideAll();
    if (AbstractWeapon* weapon = _hitscanWeapon.Get()) weapon->OnProjectileCasted.Add(this, &TracerProjectile::OnRay);
    else Log::Warning("{}: field _hitscanWeapon: no weapon to follow; no tracers", where);
}

void TracerProjectile::OnDestroy() {
    if (AbstractWeapon* weapon = _hitscanWeapon.Get())
        weapon->OnProjectileCasted.Remove(this, &TracerProjectile::OnRay);
}

void TracerProjectile::OnDisable() {
    // Disabling stops the routines too, so a line caught mid-flight would otherwise stay up.
    StopAllRoutines();
    HideAll();
}

void TracerProjectile::HideAll() {
    for (Ref<LineRenderer>& line : _lines)
        if (LineRenderer* l = line.Get()) l->SetEnabled(false);
}

void TracerProjectile::OnRay(glm::vec3 from, glm::vec3 to) {
    if (!IsActiveAndEnabled()) return;
    for (Ref<LineRenderer>& line : _lines) {
        LineRenderer* l = line.Get();
        if (!l || l->Enabled()) continue;
        _positions[0] = from;
        _positions[1] = to;
        l->SetPositions(_positions);
        l->SetEnabled(true);
        // The routine gets its own copy of the reference, and looks the line up again after each
        // wait in case it was destroyed.
        StartRoutine(Shrink(line, from, to));
        return;
    }
}

Routine TracerProjectile::Shrink(Ref<LineRenderer> line, glm::vec3 from, glm::vec3 to) {
    // Leaves the full line up for a frame before the tail moves. For a ray from 0 to 8 the tail
    // then stands at 2, 4, 6 and 8, a frame each, and the line is switched off.
    co_await NextFrame();
    for (int i = 1; i <= ShrinkFrames; ++i) {
        LineRenderer* l = line.Get();
        if (!l) co_return;
        l->SetPosition(0, from + (to - from) * std::min(static_cast<float>(i) / ShrinkFrames, 1.0f));
        co_await NextFrame();
    }
    if (LineRenderer* l = line.Get()) l->SetEnabled(false);
}
