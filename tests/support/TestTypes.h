#pragma once
// Component types that only the tests use. Each test file that declares some lists them in its
// own function; the test main registers them all once, after the game's modules.
namespace Engine {
class Registry;
}  // namespace Engine

namespace Testing {

void RegisterTestTypes(Engine::Registry& r);

void RegisterContentTestTypes(Engine::Registry& r);
void RegisterObjectPoolTestTypes(Engine::Registry& r);
void RegisterAnimationPlayerTestTypes(Engine::Registry& r);
void RegisterInitableCallerTestTypes(Engine::Registry& r);
void RegisterRecordingBehaviourTestTypes(Engine::Registry& r);
void RegisterInstantiateAndLoadTestTypes(Engine::Registry& r);
void RegisterLifecycleTestTypes(Engine::Registry& r);
void RegisterWeaponTestTypes(Engine::Registry& r);
void RegisterNavTestTypes(Engine::Registry& r);

}  // namespace Testing
