#pragma once
// Runs the Animation phase: animator controllers take their transitions, then every enabled
// animation player evaluates, in the order the players were created. A player that may hold its
// pose is posed only while the main camera sees it, and less often far away.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Subsystem.h"

namespace Engine {

class AnimationPlayer;
class AnimatorController;
class ViewVolume;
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
    // Of the last step: players that held their pose (out of view, or far and not their frame).
    int HeldPoses() const { return _heldPoses; }

    // Seen players farther than this pose every second frame, past twice this every fourth.
    static constexpr float PoseEveryOtherFrameDistance = 40.0f;
    // A held player (and its animator) is evaluated every this many frames.
    static constexpr uint32_t HeldEvaluationInterval = 4;

private:
    bool WantsPose(const AnimationPlayer& player) const;
    bool HeldTurn(const AnimationPlayer& player) const;

    World& _world;
    std::vector<AnimationPlayer*> _players;
    std::vector<AnimatorController*> _controllers;
    // Enabled during a step: they join after it (their first evaluation is next frame).
    std::vector<AnimationPlayer*> _addedPlayers;
    std::vector<AnimatorController*> _addedControllers;
    bool _stepping = false;
    bool _dirty = false;
    const ViewVolume* _view = nullptr;
    uint32_t _frame = 0;
    int _heldPoses = 0;
};

}  // namespace Engine
