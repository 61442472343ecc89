#pragma once
// The JSON written by --summary at exit; other tools read these keys:
// frames, game_time, real_time, player {position, hp, state}, counts {bots, props, bosses,
// loot_boxes}, events {name: count}, phases {input, physics, ... : {mean, p99}} in µs,
// allocs_per_frame {mean, max}, world_hash.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace Engine {
class GameObject;
class World;
}  // namespace Engine

namespace Sandbox {

class FrameProfiler;

// Hash of every rigid body's position, rotation and velocities, rounded so that the same run
// on the same build always gives the same text.
std::string WorldHash(const Engine::World& world);

// The player's moving body (the capsule under the player's still root); null without a player.
Engine::GameObject* FindPlayerBody(const Engine::World& world);

nlohmann::json BuildRunSummary(const Engine::World& world, const FrameProfiler& profiler, double realSeconds,
                               const std::map<std::string, int>& eventCounts);

bool WriteJsonFile(const std::string& path, const nlohmann::json& j, std::string& outError);

}  // namespace Sandbox
