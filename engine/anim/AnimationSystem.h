#pragma once
// Runs the Animation phase: animator controllers take their transitions, then every enabled
// animation player evaluates, in the order the players were created.
#include <string_view>
#include <vector>

#include "engine/core/Subsystem.h"

namespace Engine {

class AnimationPlayer;
class AnimatorController;
class World;

class AnimationSystem final : public Subsystem {
public:
    static constexpr std::string_view StepName = "AnimationUpdate";

    explicit AnimationSystem(World& world);

    void AddLoopSteps(PlayerLoopSystem& loop) override;
    void Step(float deltaTime);

    void Add(AnimationPlayer* player);
    void Remove(AnimationPlayer* player);
    void Add(AnimatorController* controller);
    void Remove(AnimatorController* controller);
    int PlayerCount() const { return static_cast<int>(_players.size()); }

private:
    World& _world;
    std::vector<AnimationPlayer*> _players;
    std::vector<AnimatorController*> _controllers;
    // Enabled during a step: they join after it (their first evaluation is next frame).
    std::vector<AnimationPlayer*> _addedPlayers;
    std::vector<AnimatorController*> _addedControllers;
    bool _stepping = false;
    bool _dirty = false;
};

}  // namespace Engine
