#pragma once
// The frame loop as data: ordered phases, each an ordered list of named steps. Read the
// current loop, change a copy, install it. Engine modules add their steps to the default loop.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct PlayerLoopStep {
    std::string name;
    std::function<void()> run;
};

struct PlayerLoopPhase {
    std::string name;
    std::vector<PlayerLoopStep> steps;
    bool fixed = false;  // runs once per fixed step (0..n times a frame)
};

// Phase names of the default loop, in order.
namespace LoopPhase {
inline constexpr std::string_view Input = "Input";
inline constexpr std::string_view FixedUpdate = "FixedUpdate";
inline constexpr std::string_view Update = "Update";
inline constexpr std::string_view Animation = "Animation";
inline constexpr std::string_view LateUpdate = "LateUpdate";
inline constexpr std::string_view Render = "Render";
}  // namespace LoopPhase

// Step names of the core, for modules that place their steps relative to them.
namespace LoopStep {
inline constexpr std::string_view FixedStarts = "FixedStarts";
inline constexpr std::string_view FixedUpdate = "ScriptFixedUpdate";
inline constexpr std::string_view FixedRoutines = "FixedRoutines";
inline constexpr std::string_view Starts = "Starts";
inline constexpr std::string_view Update = "ScriptUpdate";
inline constexpr std::string_view Routines = "Routines";
inline constexpr std::string_view DelayedCalls = "DelayedCalls";
inline constexpr std::string_view LateUpdate = "ScriptLateUpdate";
inline constexpr std::string_view EndOfFrameRoutines = "EndOfFrameRoutines";
inline constexpr std::string_view Destroys = "Destroys";
}  // namespace LoopStep

class PlayerLoopSystem {
public:
    std::vector<PlayerLoopPhase> phases;

    PlayerLoopPhase* FindPhase(std::string_view name);
    const PlayerLoopPhase* FindPhase(std::string_view name) const;
    // Index of the phase containing step `name`, or -1.
    int FindStepPhase(std::string_view name) const;
    // Inserts after step `after` of the phase (at the end when `after` is empty or absent).
    bool InsertStep(std::string_view phase, PlayerLoopStep step, std::string_view after = {});
    bool InsertStepBefore(std::string_view phase, PlayerLoopStep step, std::string_view before);
    // Removes the step and hands it back (empty `run` when absent).
    PlayerLoopStep RemoveStep(std::string_view name);
    bool HasStep(std::string_view name) const { return FindStepPhase(name) >= 0; }
    std::vector<std::string> StepNames(std::string_view phase) const;
};

}  // namespace Engine
