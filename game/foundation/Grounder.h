#pragma once
// Ground adapter of a BodyIK: before each of its solves, rays under both feet find the ground;
// each foot rises or sinks by the ground's height under it (relative to the model's own
// ground plane) and turns its sole to the slope, and the pelvis sinks as far as the lower foot
// needs. The heights ease in over time so steps and slopes are taken smoothly.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"
#include "engine/physics/LayerMask.h"

namespace Engine {

class BodyIK;
class IKSolver;

class Grounder : public Behaviour {
    SANDBOX_REFLECT(Grounder);

public:
    BodyIK* Solver() const;
    void SetSolver(BodyIK* solver);
    LayerMask Layers() const { return _layers; }
    void SetLayers(LayerMask layers) { _layers = layers; }
    float Weight() const { return _weight; }
    void SetWeight(float w);

    // Offsets last applied (for tests and debugging).
    float FootOffset(int foot) const { return _footOffset[foot]; }
    float PelvisOffset() const { return _pelvisOffset; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Adapt(IKSolver& solver);

    Ref<BodyIK> _solver;
    LayerMask _layers = LayerMask::Everything();
    float _maxStep = 0.5f;
    float _footSpeed = 12.0f;
    float _pelvisSpeed = 6.0f;
    float _weight = 1.0f;
    float _footRotationWeight = 1.0f;
    float _footOffset[2] = {0, 0};
    float _pelvisOffset = 0.0f;
    double _lastTime = -1.0;
    SubscriptionId _subscription = 0;
};

}  // namespace Engine
