// A thousand hitscan shots per second of game time: the rifle template, with its muzzle
// feedback, tracers and marks, sweeps a level of a hundred loose bodies inside four walls.
// Each frame of 20 ms fires 20 shots and then runs. The same level run without shots is the
// baseline of the frame cost. CPU time of this thread, measured afresh for every repetition.
#include <benchmark/benchmark.h>

#include <ctime>

#include "bench/ThreadClock.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/Core.h"
#include "engine/core/Registry.h"
#include "game/weapons/HitscanWeapon.h"

using namespace Engine;

namespace {

// The rifle with its trigger bypassed: the bench sets the rate, not the weapon's delay.
class BenchRifle final : public HitscanWeapon {
    SANDBOX_REFLECT(BenchRifle);

public:
    void Fire() { Shoot(Spread()); }
};

SANDBOX_DESCRIBE(BenchRifle) { t.Base<HitscanWeapon>(); }

constexpr float FrameTime = 0.02f;
constexpr int ShotsPerFrame = 20;  // 1,000 a second
constexpr int Bodies = 100;
constexpr int WarmUpFrames = 300;  // pools, rings of marks and lists at their size

using Bench::ThreadSeconds;

Json Wall(const char* name, float x, float z, float yaw) {
    return {{"name", name},
            {"static", true},
            {"position", {x, 2, z}},
            {"rotation", {0, yaw, 0}},
            {"components", Json::array({{{"type", "BoxCollider"}, {"_size", {40, 4, 1}}}})}};
}

WorldOptions Options() {
    WorldOptions o;
    o.fixedDeltaTime = FrameTime;
    return o;
}

struct ShotLevel {
    World world{Options()};
    BenchRifle* rifle = nullptr;
    int shot = 0;

    explicit ShotLevel(std::string& outError) {
        static const bool Registered = [] {
            Registry r;
            r.AddType<BenchRifle>("BenchRifle");
            return true;
        }();
        (void)Registered;
        Json objects = Json::array({{{"name", "Ground"},
                                     {"static", true},
                                     {"layer", "Ground"},
                                     {"position", {0, -0.5, 0}},
                                     {"components", Json::array({{{"type", "BoxCollider"}, {"_size", {60, 1, 60}}}})}},
                                    Wall("North", 0, 20, 0),
                                    Wall("South", 0, -20, 0),
                                    Wall("East", 20, 0, 90),
                                    Wall("West", -20, 0, 90)});
        // A ring of crates and balls around the shooter, two deep.
        for (int i = 0; i < Bodies; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / (Bodies / 2);
            const float radius = i < Bodies / 2 ? 7.0f : 11.0f;
            objects.push_back({{"template", i % 3 == 0 ? "templates/props/ball.json" : "templates/props/crate.json"},
                               {"name", "Body" + std::to_string(i)},
                               {"position", {radius * std::sin(angle), 0.6, radius * std::cos(angle)}}});
        }
        Json rifle;
        if (!ReadContentJson("templates/weapons/rifle.json", rifle, outError)) return;
        rifle["components"][0]["type"] = "BenchRifle";
        rifle["position"] = {0, 1.2, 0};
        if (LoadResult r = SceneLoader::LoadLevelJson(world, {{"objects", objects}}, "bench-shots.json"); !r) {
            outError = r.error;
            return;
        }
        world.Step(FrameTime);  // the level switch lands at the end of a frame
        GameObject* go = SceneLoader::BuildObject(world, rifle, "template templates/weapons/rifle.json", outError);
        this->rifle = go ? go->GetComponent<BenchRifle>() : nullptr;
    }

    // Sweeps round and a little up and down, so shots meet bodies, walls and the ground.
    void FireOne() {
        ++shot;
        const float yaw = static_cast<float>(shot * 37 % 360);
        const float pitch = static_cast<float>(shot * 11 % 19) - 12.0f;
        rifle->GetTransform()->SetRotation(Math::Euler(pitch, yaw, 0));
        rifle->Fire();
    }

    void Frame(bool shoot) {
        if (shoot)
            for (int i = 0; i < ShotsPerFrame; ++i) FireOne();
        world.Step(FrameTime);
    }
};

void BmHitscanShots(benchmark::State& state) {
    std::string error;
    ShotLevel level(error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < WarmUpFrames; ++i) level.Frame(true);
    double shotSeconds = 0, frameSeconds = 0;
    uint64_t allocs = 0, shots = 0, frames = 0;
    for (auto _ : state) {
        const uint64_t a0 = AllocCounter::Count();
        const double t0 = ThreadSeconds();
        for (int i = 0; i < ShotsPerFrame; ++i) level.FireOne();
        const double t1 = ThreadSeconds();
        level.world.Step(FrameTime);
        const double t2 = ThreadSeconds();
        // Whatever the frame allocates is put down to the shots: the idle frame allocates nothing.
        allocs += AllocCounter::Count() - a0;
        shotSeconds += t1 - t0;
        frameSeconds += t2 - t0;
        shots += ShotsPerFrame;
        ++frames;
    }
    state.counters["shot_us"] = 1e6 * shotSeconds / static_cast<double>(shots);
    state.counters["allocs_per_shot"] = static_cast<double>(allocs) / static_cast<double>(shots);
    state.counters["shots_frame_us"] = 1e6 * frameSeconds / static_cast<double>(frames);
}
BENCHMARK(BmHitscanShots)->Iterations(500);

// The same level and frames, nobody shooting.
void BmShotLevelIdle(benchmark::State& state) {
    std::string error;
    ShotLevel level(error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < WarmUpFrames; ++i) level.Frame(false);
    double frameSeconds = 0;
    uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        const uint64_t a0 = AllocCounter::Count();
        const double t0 = ThreadSeconds();
        level.world.Step(FrameTime);
        frameSeconds += ThreadSeconds() - t0;
        allocs += AllocCounter::Count() - a0;
        ++frames;
    }
    state.counters["idle_frame_us"] = 1e6 * frameSeconds / static_cast<double>(frames);
    state.counters["idle_allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BmShotLevelIdle)->Iterations(500);

}  // namespace
