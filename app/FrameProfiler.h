#pragma once
// Per-phase frame cost, gathered from the World's step observer into fixed histograms so
// that measuring never allocates (the run summary also reports allocations per frame).
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/World.h"

namespace Sandbox {

enum class ProfilePhase { Input, Physics, Update, Animation, LateUpdate, Puppet, Render, Count };
const char* ProfilePhaseName(ProfilePhase p);  // "input", "physics", ... as in the summary

class Histogram {
public:
    void Add(double micros);
    double Mean() const { return _count ? _sum / static_cast<double>(_count) : 0.0; }
    double Percentile(double p) const;
    double Max() const { return _max; }
    uint64_t Count() const { return _count; }

private:
    static constexpr int Bins = 1400;  // 2 % wide bins from 0.01 µs up to beyond a minute
    std::array<uint32_t, Bins> _bins{};
    uint64_t _count = 0;
    double _sum = 0, _max = 0;
};

class FrameProfiler {
public:
    explicit FrameProfiler(Engine::World& world);
    ~FrameProfiler();

    // Call around each World::Step.
    void BeginFrame();
    void EndFrame();

    const Histogram& Phase(ProfilePhase p) const { return _phases[static_cast<int>(p)]; }
    // Heap allocations of the steady frames: every frame after the first. The first frame makes
    // the lists, pools and caches the level needs and is counted on its own.
    const Histogram& Allocations() const { return _allocs; }
    uint64_t WarmupAllocations() const { return _warmupAllocs; }
    const Histogram& Frame() const { return _frame; }
    // A table of mean / p99 per phase, for --profile.
    std::string Table() const;

private:
    static void Observe(void* self, const Engine::PlayerLoopPhase& phase, const Engine::PlayerLoopStep& step,
                        int64_t ns);
    Engine::World& _world;
    std::array<double, static_cast<int>(ProfilePhase::Count)> _current{};
    std::array<Histogram, static_cast<int>(ProfilePhase::Count)> _phases;
    Histogram _allocs, _frame;
    uint64_t _allocsAtStart = 0;
    uint64_t _warmupAllocs = 0;
    uint64_t _frames = 0;
    int64_t _frameStart = 0;
};

}  // namespace Sandbox
