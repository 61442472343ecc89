/*
 * Hands one registry to the test files' registration functions in turn; a test file with new
 * component types needs its own call here.
 */
#include "support/TestTypes.h"

namespace Testing {

void RegisterTestTypes(Engine::Registry& r) {
    RegisterContentTestTypes(r);
    RegisterObjectPoolTestTypes(r);
    RegisterAnimationPlayerTestTypes(r);
    RegisterInitableCallerTestTypes(r);
    RegisterRecordingBehaviourTestTypes(r);
    RegisterInstantiateAndLoadTestTypes(r);
    RegisterLifecycleTestTypes(r);
    RegisterWeaponTestTypes(r);
    RegisterNavTestTypes(r);
}

}  // namespace Testing
