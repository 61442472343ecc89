#pragma once
// The benchmarks' common scene: the sandbox level as shipped without its own bots (the placed
// ones and the population that would top them up behind the benchmark's back), and a crowd of
// the three bot kinds spread over rings around the level's attention points, walking (one in
// three running) for the whole run.
#include <string>

namespace Engine {
class World;
}  // namespace Engine

namespace Bench {

// Loads the level into `world` and steps the two frames that bake its navigation mesh and
// gather its attention points. False with `error` when the level or its attention points are missing.
bool LoadSandboxWithoutBots(Engine::World& world, std::string& error);
// `count` bots under one object "BenchBots". False with `error` when a bot template is missing.
bool PlaceCrowd(Engine::World& world, int count, std::string& error);
// After the crowd's first frame: every bot walks, or with `someRun` one in three runs.
void KeepCrowdMoving(Engine::World& world, bool someRun);

}  // namespace Bench
