#pragma once
// Templates the player made copies of lately (placed from the catalogue, or copied from the
// world on a phone), newest first, without repeats: the catalogue's "Recent" tab. One per World.
#include <string>
#include <vector>

namespace Engine {
class World;
}  // namespace Engine

namespace BuildingSystem {

struct RecentTemplates {
    static constexpr int MaxCount = 8;
    std::vector<std::string> paths;
    void Add(const std::string& path);
    static RecentTemplates& Of(Engine::World& world);
};

}  // namespace BuildingSystem
