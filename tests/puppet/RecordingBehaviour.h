/*
 * Single events add a line to `calls`, while the fixed-step, late-update and collision hooks only
 * raise counters. A test calls Clear after its setup, steps the world, then reads Count or the
 * counters.
 */
#pragma once
// A puppet behaviour that writes down every hook the puppet calls, in order.
#include <string>
#include <vector>

#include "engine/core/ReflectMacros.h"
#include "engine/puppet/PuppetBehaviour.h"

namespace Testing {

class RecordingBehaviour : public Engine::PuppetBehaviour {
    SANDBOX_REFLECT(RecordingBehaviour);

public:
    std::vector<std::string> calls;
    int fixedSteps = 0;
    int lateUpdates = 0;
    int collisions = 0;
    // Read at activation, so it has to be set before that; Force acts at once instead.
    bool forceOnActivate = false;

    int Count(const std::string& hook) const;
    // Wipes the log and counters only; forceOnActivate and a force already in effect stay as they
    // are.
    void Clear() {
        calls.clear();
        fixedSteps = lateUpdates = collisions = 0;
    }
    // Called by name from puppet events.
    void Mark(std::string what) { calls.push_back("Mark " + what); }
    void Force(bool on) { SetForceActive(on); }

    void OnInitiate() override { calls.push_back("Initiate"); }
    void OnActivate() override;
    void OnDeactivate() override;
    void OnReactivate() override { calls.push_back("Reactivate"); }
    void OnPuppetFixedUpdate(float dt) override;
    void OnPuppetLateUpdate(float dt) override;
    void OnResurrect() override { calls.push_back("Resurrect"); }
    void OnMuscleReconnected(Engine::Muscle& muscle) override;
    void OnMuscleCollision(const Engine::MuscleCollision&) override { ++collisions; }
};

}  // namespace Testing
