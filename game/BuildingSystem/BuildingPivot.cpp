/*
 * Moves a placement point towards an aim target a fraction of the way each frame. Goal picks the
 * destination, raw or snapped to the grid, and both the first jump and the later glide go through
 * it. The target is looked up once and kept, first on creation and again at start.
 */
#include "game/BuildingSystem/BuildingPivot.h"

#include <cmath>

#include "engine/core/SettingCheck.h"
#include "game/BuildingSystem/BuildingAimTarget.h"
#include "game/rewards/AnalyticsSender.h"

using namespace Engine;

namespace BuildingSystem {

SANDBOX_DESCRIBE(BuildingPivot) {
    t.Field("_gridSize", &BuildingPivot::_gridSize)
        .Field("_gridEnabled", &BuildingPivot::_gridEnabled)
        .Method("GridActivate", &BuildingPivot::GridActivate);
}

glm::vec3 BuildingPivot::SnapToGrid(const glm::vec3& point, float gridSize) {
    // Written as a negated test so that a NaN size also returns the point unchanged, as zero and
    // negative sizes do. With a size of 0.5, 1.3 / 0.5 = 2.6 rounds to 3 and gives 1.5.
    if (!(gridSize > 0.0f)) return point;
    // nearbyint rounds halves to even under the default rounding mode, as the grid wants.
    return {std::nearbyint(point.x / gridSize) * gridSize, std::nearbyint(point.y / gridSize) * gridSize,
            std::nearbyint(point.z / gridSize) * gridSize};
}

BuildingAimTarget* BuildingPivot::AimTarget() const { return _aimTarget.Get(); }

bool BuildingPivot::FindAimTarget() {
    if (!_aimTarget) _aimTarget = GetWorld().FindObjectOfType<BuildingAimTarget>();
    return static_cast<bool>(_aimTarget);
}

void BuildingPivot::OnCreate() {
    CheckSetting(SettingWhere(*this), "_gridSize", _gridSize, 1.0f, 0.01f, 1000.0f);
    // Jumps straight to the goal, so the first frames show no glide from the authored position.
    if (FindAimTarget()) GetTransform()->SetPosition(Goal());
}

void BuildingPivot::OnStart() {
    // The aim point may come later in the level than the building object.
    if (!_aimTarget && FindAimTarget()) GetTransform()->SetPosition(Goal());
}

glm::vec3 BuildingPivot::Goal() const {
    const BuildingAimTarget* aim = _aimTarget.Get();
    if (!aim) return GetTransform()->Position();
    const glm::vec3 point = aim->GetTransform()->Position();
    return _gridEnabled ? SnapToGrid(point, _gridSize) : point;
}

void BuildingPivot::OnUpdate() {
    if (!_aimTarget) return;
    Transform* t = GetTransform();
    const glm::vec3 p = t->Position();
    // At 60 frames a second k is about 0.42. From 0.04 s a frame upwards it is clamped to 1, which
    // lands on the goal instead of overshooting it.
    const float k = std::clamp(GetClock().deltaTime * FollowRate, 0.0f, 1.0f);
    t->SetPosition(p + (Goal() - p) * k);
}

void BuildingPivot::GridActivate() {
    _gridEnabled = !_gridEnabled;
    AnalyticsSender::SendEvent(GetWorld(), "Grid_toggle");
}

}  // namespace BuildingSystem
