/*
 * Draws a predicted trajectory as a line with a mesh at its end while the weapon animation system
 * reports aim on. ManualUpdate has the predictor compute the paths, and OnLateUpdate copies the
 * latest ones into the line. Without a call to ManualUpdate the line keeps showing the previous
 * prediction.
 */
#include "game/weapons/TrickShotLineCustom.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SettingCheck.h"
#include "engine/physics/TrajectoryPredictor.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "game/weapons/WeaponAnimationSystem.h"

using namespace Engine;

SANDBOX_DESCRIBE(TrickShotLineCustom) {
    t.Field("_predictor", &TrickShotLineCustom::_predictor)
        .Field("_line", &TrickShotLineCustom::_line)
        .Field("_weaponAnimationSystem", &TrickShotLineCustom::_weaponAnimationSystem)
        .Field("_endMesh", &TrickShotLineCustom::_endMesh)
        .Field("_endMat", &TrickShotLineCustom::_endMat);
}

void TrickShotLineCustom::OnCreate() {
    if (!_predictor) _predictor = GetComponent<TrajectoryPredictor>();
    if (!_line) _line = GetComponent<LineRenderer>();
    if (!_weaponAnimationSystem) _weaponAnimationSystem = GetComponentInParent<WeaponAnimationSystem>();
    const std::string where = SettingWhere(*this) + ": component TrickShotLineCustom";
    if (!_predictor) Log::Warning("{}: field _predictor: no TrajectoryPredictor; the preview stays empty", where);
    if (!_line) {
        Log::Warning("{}: field _line: no LineRenderer; nothing to draw the preview with", where);
        return;
    }
    // Starts without points, so nothing shows before the first prediction is copied in.
    _line->SetPositionCount(0);
    _line->useWorldSpace = true;
    _line->SetEnabled(true);
}

void TrickShotLineCustom::OnEnable() {
    if (LineRenderer* line = _line.Get()) line->SetEnabled(true);
}

void TrickShotLineCustom::OnDisable() {
    if (LineRenderer* line = _line.Get()) {
        // Drops the points too, so an outdated arc doesn't reappear on enabling.
        line->SetPositionCount(0);
        line->SetEnabled(false);
    }
}

// No animation system counts as aim off, which keeps the preview hidden.
bool TrickShotLineCustom::IsAimOn() const {
    const WeaponAnimationSystem* system = _weaponAnimationSystem.Get();
    return system && system->IsAimOn();
}

void TrickShotLineCustom::ManualUpdate() {
    if (!IsActiveAndEnabled() || !IsAimOn()) return;
    if (TrajectoryPredictor* predictor = _predictor.Get()) predictor->Predict();
}

void TrickShotLineCustom::OnLateUpdate() {
    LineRenderer* line = _line.Get();
    if (!line) return;
    if (!IsAimOn()) {
        line->SetPositionCount(0);
        return;
    }
    const TrajectoryPredictor* predictor = _predictor.Get();
    if (!predictor || predictor->Paths().empty()) return;
    // Sized before filling, as the index below runs on across the paths: with paths of 3 and 2
    // steps it goes from 0 to 4, so StepCount has to be the total of 5.
    line->SetPositionCount(predictor->StepCount());
    int i = 0;
    for (const TrajectoryPath& path : predictor->Paths())
        for (const TrajectoryStep& step : path.steps) line->SetPosition(i++, step.position);
    // Once the loop ends, i is the number of points written, so i - 1 is the last of them; the
    // test for zero keeps that index valid when the paths hold no steps.
    if (_endMesh && _endMat && i > 0)
        if (RenderSystem* render = GetWorld().Get<RenderSystem>())
            render->DrawMesh(_endMesh, glm::translate(glm::mat4(1.0f), line->GetPosition(i - 1)), _endMat);
}
