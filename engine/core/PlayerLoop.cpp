/*
 * Finds and edits steps in a frame loop held as plain lists; nothing here runs a step. Phases and
 * steps are matched by exact name, and the first match in loop order wins. Edits change this
 * object's own vectors, so pointers from FindPhase last only until `phases` is changed.
 */
#include "engine/core/PlayerLoop.h"

#include <algorithm>

#include "engine/core/World.h"

namespace Engine {

PlayerLoopPhase* PlayerLoopSystem::FindPhase(std::string_view name) {
    for (auto& p : phases)
        if (p.name == name) return &p;
    return nullptr;
}

const PlayerLoopPhase* PlayerLoopSystem::FindPhase(std::string_view name) const {
    for (auto& p : phases)
        if (p.name == name) return &p;
    return nullptr;
}

int PlayerLoopSystem::FindStepPhase(std::string_view name) const {
    for (size_t i = 0; i < phases.size(); ++i)
        for (auto& s : phases[i].steps)
            if (s.name == name) return static_cast<int>(i);
    return -1;
}

// Returns false only for an unknown phase. An `after` that is not found still inserts, at the end,
// so the result does not show whether the anchor existed.
bool PlayerLoopSystem::InsertStep(std::string_view phase, PlayerLoopStep step, std::string_view after) {
    PlayerLoopPhase* p = FindPhase(phase);
    if (!p) return false;
    auto it = p->steps.end();
    if (!after.empty()) {
        auto found = std::find_if(p->steps.begin(), p->steps.end(), [&](auto& s) { return s.name == after; });
        if (found != p->steps.end()) it = found + 1;
    }
    p->steps.insert(it, std::move(step));
    return true;
}

bool PlayerLoopSystem::InsertStepBefore(std::string_view phase, PlayerLoopStep step, std::string_view before) {
    PlayerLoopPhase* p = FindPhase(phase);
    if (!p) return false;
    auto it = std::find_if(p->steps.begin(), p->steps.end(), [&](auto& s) { return s.name == before; });
    // With no step called `before`, find_if yields end() and the step is appended.
    p->steps.insert(it, std::move(step));
    return true;
}

PlayerLoopStep PlayerLoopSystem::RemoveStep(std::string_view name) {
    for (auto& p : phases)
        for (auto it = p.steps.begin(); it != p.steps.end(); ++it)
            if (it->name == name) {
                // Moved out before erase, which destroys or overwrites the element; returning at
                // once avoids using the invalidated iterator.
                PlayerLoopStep s = std::move(*it);
                p.steps.erase(it);
                return s;
            }
    return {};
}

std::vector<std::string> PlayerLoopSystem::StepNames(std::string_view phase) const {
    std::vector<std::string> names;
    if (const PlayerLoopPhase* p = FindPhase(phase))
        for (auto& s : p->steps) names.push_back(s.name);
    return names;
}

}  // namespace Engine
