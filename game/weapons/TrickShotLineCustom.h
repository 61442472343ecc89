#pragma once
// The throw preview: while the aim is up, the trajectory predictor on this object is run after
// the IK has bent the body (so it starts from the hand where it is drawn this frame), and the
// line shows every step of every predicted path, with a marker mesh where the last one ends.
// With the aim down the line is empty; a prediction that found nothing leaves it as it was.
// The throwing weapons switch this component on and off.
#include <memory>

#include "engine/core/Core.h"
#include "game/player/IUpdateAfterIK.h"

namespace Engine {
class LineRenderer;
class Material;
class Mesh;
class TrajectoryPredictor;
}  // namespace Engine
class WeaponAnimationSystem;

class TrickShotLineCustom : public Engine::Behaviour, public IUpdateAfterIK {
    SANDBOX_REFLECT(TrickShotLineCustom);

public:
    void ManualUpdate() override;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

protected:
    // The aim of the player's weapons; down when there is no animation system to ask.
    virtual bool IsAimOn() const;

private:
    Engine::Ref<Engine::TrajectoryPredictor> _predictor;
    Engine::Ref<Engine::LineRenderer> _line;
    Engine::Ref<WeaponAnimationSystem> _weaponAnimationSystem;
    std::shared_ptr<Engine::Mesh> _endMesh;
    std::shared_ptr<Engine::Material> _endMat;
};
