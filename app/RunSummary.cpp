/*
 * Gathers the state of the world and the profiler's figures into one JSON object and writes such
 * objects to disk. BuildRunSummary finds the player's body, counts active objects, copies means
 * and tails, and adds the text from WorldHash; it only reads the world. Gameplay components are
 * looked up by type name, so this code needs none of their headers.
 */
#include "app/RunSummary.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "app/FrameProfiler.h"
#include "engine/core/Core.h"
#if __has_include("engine/physics/Rigidbody.h")
#include "engine/physics/Rigidbody.h"
#define SANDBOX_HAS_PHYSICS 1
#endif

namespace Sandbox {
namespace {

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Add(int64_t v) {
        // Bytes are taken by shifting, lowest first, so the machine's byte order does not matter.
        // Multiplying after each xor makes the result depend on the order of the values.
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint64_t>(v >> (i * 8)) & 0xff;
            h *= 1099511628211ull;
        }
    }
    // Millimetre / milli-unit rounding keeps the hash stable against the last float bits.
    void Add(float v) { Add(static_cast<int64_t>(std::llround(static_cast<double>(v) * 1000.0))); }
    void Add(const glm::vec3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
};

// Counts active objects, not components: two of the type on one object add 1. A type that is not
// registered gives 0.
int CountWith(const Engine::World& world, const char* typeName) {
    if (!Engine::TypeRegistry::Find(typeName)) return 0;
    int n = 0;
    for (Engine::GameObject* go : world.Objects())
        if (go && go->ActiveInHierarchy() && go->GetComponent(typeName)) ++n;
    return n;
}

// Loose physics props: bodies on the "Prop" layer (level props and built ones alike).
int CountProps(const Engine::World& world) {
    const int layer = Engine::Layers::NameToLayer("Prop");
    if (layer < 0) return 0;
    int n = 0;
    for (Engine::GameObject* go : world.Objects())
        if (go && go->ActiveInHierarchy() && go->Layer() == layer && go->GetComponent("Rigidbody")) ++n;
    return n;
}

}  // namespace

// Bodies are hashed in the order of Objects(), so the same bodies listed in another order give
// another text. Inactive objects are included, prototypes are not. Without the physics header,
// every other object's position and rotation go in, with no velocities.
std::string WorldHash(const Engine::World& world) {
    Fnv f;
    for (Engine::GameObject* go : world.Objects()) {
        if (!go || go->IsPrototype()) continue;
#ifdef SANDBOX_HAS_PHYSICS
        auto* rb = go->GetComponent<Engine::Rigidbody>();
        if (!rb) continue;
        f.Add(rb->Velocity());
        f.Add(rb->AngularVelocity());
#endif
        f.Add(go->GetTransform()->Position());
        const glm::quat q = go->GetTransform()->Rotation();
        // q and -q are the same rotation, so the sign is turned to make w non-negative and both
        // hash alike. w itself can be left out, as a unit quaternion's other three parts then fix
        // it.
        f.Add(q.w >= 0 ? glm::vec3(q.x, q.y, q.z) : -glm::vec3(q.x, q.y, q.z));
    }
    return fmt::format("{:016x}", f.h);
}

Engine::GameObject* FindPlayerBody(const Engine::World& world) {
    if (Engine::GameObject* body = world.Find("Player/Character")) return body;
    return world.Find("Player");
}

nlohmann::json BuildRunSummary(const Engine::World& world, const FrameProfiler& profiler, double realSeconds,
                               const std::map<std::string, int>& eventCounts) {
    using nlohmann::json;
    json j;
    j["frames"] = world.GetClock().frameCount;
    j["game_time"] = world.GetClock().time;
    j["real_time"] = realSeconds;

    // All three keys exist from the start, so a reader finds them even without a player.
    json player = {{"position", nullptr}, {"hp", nullptr}, {"state", "absent"}};
    if (Engine::GameObject* p = FindPlayerBody(world)) {
        const glm::vec3 pos = p->GetTransform()->Position();
        player["position"] = {pos.x, pos.y, pos.z};
        player["state"] = "alive";
        if (Engine::Component* h = p->GetComponent("Health")) {
            // A body without a Health component stays "alive" with a null hp.
            const nlohmann::json fields = Engine::WriteFields(*h->GetType(), h);
            if (fields.contains("HP")) player["hp"] = fields["HP"];
            if (fields.contains("HP") && fields["HP"].is_number() && fields["HP"].get<int>() <= 0)
                player["state"] = "dead";
        }
    }
    j["player"] = player;
    j["counts"] = {{"bots", CountWith(world, "BotBehaviour")},
                   {"props", CountProps(world)},
                   {"bosses", CountWith(world, "BossBehaviour")},
                   {"loot_boxes", CountWith(world, "LootBox")}};
    // Starts as an object so that a run without events writes {} and not null.
    json events = json::object();
    for (auto& [name, count] : eventCounts) events[name] = count;
    j["events"] = events;
    json phases = json::object();
    for (int i = 0; i < static_cast<int>(ProfilePhase::Count); ++i) {
        const Histogram& h = profiler.Phase(static_cast<ProfilePhase>(i));
        phases[ProfilePhaseName(static_cast<ProfilePhase>(i))] = {{"mean", h.Mean()}, {"p99", h.Percentile(99)}};
    }
    j["phases"] = phases;
    // The steady frames, and the first frame's warm-up beside them: one frame of set-up work
    // spread over a short run would hide a real per-frame allocation, or invent one.
    j["allocs_per_frame"] = {{"mean", profiler.Allocations().Mean()},
                             {"max", profiler.Allocations().Max()},
                             {"warmup", profiler.WarmupAllocations()}};
    j["world_hash"] = WorldHash(world);
    return j;
}

bool WriteJsonFile(const std::string& path, const nlohmann::json& j, std::string& outError) {
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    // The error code is not looked at: if the directory could not be made, opening the file fails
    // and reports it. A bare file name has no parent to create.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        outError = "cannot write " + path;
        return false;
    }
    out << j.dump(2) << "\n";
    if (!out) {
        outError = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace Sandbox
