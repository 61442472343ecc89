#pragma once
// Late-update step of the IK solvers: effects advance their time, then every solver that
// updates by itself solves, in creation order. It runs after the scripts' late updates (the
// model is where it will be drawn) and before the puppet's write step ("PuppetWrite"), which
// reads the animated pose as the muscles' targets, so the muscles follow the pose with its IK.
#include <string_view>
#include <vector>

#include "engine/core/Subsystem.h"

namespace Engine {

class IKSolver;
class World;

class IKSystem final : public Subsystem {
public:
    static constexpr std::string_view StepName = "IKSolve";

    explicit IKSystem(World& world);

    void AddLoopSteps(PlayerLoopSystem& loop) override;
    void Step(float deltaTime);

    void Add(IKSolver* solver);
    void Remove(IKSolver* solver);

private:
    World& _world;
    std::vector<IKSolver*> _solvers;
    std::vector<IKSolver*> _added;
    bool _stepping = false;
    bool _dirty = false;
};

}  // namespace Engine
