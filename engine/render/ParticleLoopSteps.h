#pragma once
// Adds the particle steps at the very end of the Animation and LateUpdate phases. It is a
// subsystem of its own, created after every other module, so that no module's steps land
// behind them (the game moves "ParticleBeginUpdate" by name at start-up).
#include "engine/core/Subsystem.h"

namespace Engine {

class World;

class ParticleLoopSteps : public Subsystem {
public:
    explicit ParticleLoopSteps(World& world) : _world(world) {}
    void AddLoopSteps(PlayerLoopSystem& loop) override;

private:
    World& _world;
};

}  // namespace Engine
