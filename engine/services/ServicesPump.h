#pragma once
// The frame-loop step of the device services: ticks the ad network on real time at the start
// of the frame update, so ad events reach components on the main thread before their updates.
#include "engine/core/Subsystem.h"

namespace Engine {

class World;

class ServicesPump : public Subsystem {
public:
    explicit ServicesPump(World& world) : _world(world) {}
    void AddLoopSteps(PlayerLoopSystem& loop) override;

private:
    World& _world;
};

}  // namespace Engine
