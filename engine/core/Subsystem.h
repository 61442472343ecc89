#pragma once
// Engine modules (physics, rendering, input, audio, ...) are subsystems: one instance per World,
// created in registration order, each adding its steps to the default frame loop.
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace Engine {

class PlayerLoopSystem;
class World;

class Subsystem {
public:
    virtual ~Subsystem() = default;
    // Adds this module's steps to the default frame loop.
    virtual void AddLoopSteps(PlayerLoopSystem&) {}
    // Called when a level replaced the scene (after its objects were created and enabled).
    virtual void OnSceneLoaded() {}
    // Called by World's destructor before any object is destroyed.
    virtual void OnShutdown() {}
};

struct SubsystemEntry {
    std::type_index type;
    int order;
    std::function<std::unique_ptr<Subsystem>(World&)> create;
};

// Filled by the modules' registration functions (Registry::AddSubsystem), read by each new World.
std::vector<SubsystemEntry>& SubsystemRegistry();

}  // namespace Engine
