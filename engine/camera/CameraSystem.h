#pragma once
// The virtual-camera service: keeps the enabled virtual cameras and brains and runs the
// brains in "CameraBrainUpdate", right after the frame's late updates (so cameras see the
// final pose of what they follow).
#include <vector>

#include "engine/core/Subsystem.h"

namespace Engine {

class World;
class VirtualCamera;
class CameraBrain;

class CameraSystem : public Subsystem {
public:
    explicit CameraSystem(World& world) : _world(world) {}

    void AddLoopSteps(PlayerLoopSystem& loop) override;
    void Update(float dt);

    // The live camera: highest priority, then the one enabled last.
    VirtualCamera* LiveCamera() const;

    void Register(VirtualCamera* v);
    void Unregister(VirtualCamera* v);
    void Register(CameraBrain* b);
    void Unregister(CameraBrain* b);
    const std::vector<VirtualCamera*>& VirtualCameras() const { return _cameras; }

private:
    World& _world;
    std::vector<VirtualCamera*> _cameras;
    std::vector<CameraBrain*> _brains;
    uint64_t _nextActivation = 1;
};

}  // namespace Engine
