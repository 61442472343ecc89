/*
 * Keeps a World's recent paths unique and newest first, dropping the oldest beyond MaxCount.
 */
#include "game/BuildingSystem/RecentTemplates.h"

#include <algorithm>

#include "engine/core/World.h"

namespace BuildingSystem {

void RecentTemplates::Add(const std::string& path) {
    if (path.empty()) return;
    // Re-adding B to A, B, C thus gives B, A, C.
    std::erase(paths, path);
    paths.insert(paths.begin(), path);
    if (paths.size() > static_cast<std::size_t>(MaxCount)) paths.resize(static_cast<std::size_t>(MaxCount));
}

RecentTemplates& RecentTemplates::Of(Engine::World& world) { return world.Local<RecentTemplates>(); }

}  // namespace BuildingSystem
