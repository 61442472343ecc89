/*
 * Holds the hook bodies that do more than log a fixed name, and describes and registers the type
 * so that its field and method can be reached by name.
 */
#include "puppet/RecordingBehaviour.h"
#include "engine/core/Registry.h"
#include "support/TestTypes.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/puppet/Muscle.h"

namespace Testing {

SANDBOX_DESCRIBE(RecordingBehaviour) {
    t.Base<Engine::PuppetBehaviour>()
        .Field("forceOnActivate", &RecordingBehaviour::forceOnActivate)
        .Method("Mark", &RecordingBehaviour::Mark);
}

// Matches whole entries, so Count("Reconnected") is 0 even when "Reconnected " plus a muscle name
// was logged.
int RecordingBehaviour::Count(const std::string& hook) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), hook));
}

void RecordingBehaviour::OnActivate() {
    calls.push_back("Activate");
    if (forceOnActivate) SetForceActive(true);
}

void RecordingBehaviour::OnDeactivate() {
    calls.push_back("Deactivate");
    // Released whether or not OnActivate forced it, so a force set through Force ends here too.
    SetForceActive(false);
}

void RecordingBehaviour::OnPuppetFixedUpdate(float dt) {
    // Steps of zero length are left out, so the count means steps in which time advanced.
    if (dt > 0) ++fixedSteps;
}

void RecordingBehaviour::OnPuppetLateUpdate(float) { ++lateUpdates; }

void RecordingBehaviour::OnMuscleReconnected(Engine::Muscle& muscle) {
    calls.push_back("Reconnected " + muscle.Name());
}

void RegisterRecordingBehaviourTestTypes(Engine::Registry& r) { r.AddType<RecordingBehaviour>("RecordingBehaviour"); }

}  // namespace Testing
