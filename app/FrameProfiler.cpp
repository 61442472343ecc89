/*
 * Adds up the time of each step the world reports by phase, and files the totals of a frame in one
 * histogram per phase. BeginFrame clears the totals, the world's step calls Observe, and EndFrame
 * files them, so they must run in that order. The constructor registers this object with the world
 * and the destructor takes it off again, so the world must outlive it.
 */
#include "app/FrameProfiler.h"

#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/AllocCounter.h"

namespace Sandbox {
namespace {
constexpr double MinMicros = 0.01;
const double LogStep = std::log(1.02);

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

// The names follow the order of the enum. Count has no name and must not be passed.
const char* ProfilePhaseName(ProfilePhase p) {
    static const char* names[] = {"input", "physics", "update", "animation", "late_update", "puppet", "render"};
    return names[static_cast<int>(p)];
}

void Histogram::Add(double micros) {
    ++_count;
    _sum += micros;
    if (micros > _max) _max = micros;
    int bin = 0;
    // Bin 0 takes 0.01 µs and less. For 1 µs, ln 100 / ln 1.02 is 232.55, which gives bin 233 with
    // an upper edge of about 1.009 µs. Values beyond the range go into the last bin.
    if (micros > MinMicros) bin = static_cast<int>(std::log(micros / MinMicros) / LogStep) + 1;
    if (bin >= Bins) bin = Bins - 1;
    ++_bins[static_cast<size_t>(bin)];
}

double Histogram::Percentile(double p) const {
    if (_count == 0) return 0.0;
    const double want = p / 100.0 * static_cast<double>(_count);
    double seen = 0;
    for (int i = 0; i < Bins; ++i) {
        seen += _bins[static_cast<size_t>(i)];
        if (seen >= want) {
            const double upper = i == 0 ? MinMicros : MinMicros * std::exp(LogStep * i);
            // A bin is known only by its edge, so the largest value seen keeps the answer from
            // exceeding it.
            return std::min(upper, _max);
        }
    }
    return _max;
}

FrameProfiler::FrameProfiler(Engine::World& world) : _world(world) { world.SetStepObserver(&Observe, this); }
FrameProfiler::~FrameProfiler() { _world.SetStepObserver(nullptr, nullptr); }

void FrameProfiler::Observe(void* self, const Engine::PlayerLoopPhase& phase, const Engine::PlayerLoopStep& step,
                            int64_t ns) {
    auto* p = static_cast<FrameProfiler*>(self);
    ProfilePhase bucket;
    const std::string& n = phase.name;
    // Tested first, so a puppet step counts as such in whichever phase it runs, fixed ones
    // included.
    if (step.name.find("Puppet") != std::string::npos) bucket = ProfilePhase::Puppet;
    else if (n == Engine::LoopPhase::Input) bucket = ProfilePhase::Input;
    else if (phase.fixed) bucket = ProfilePhase::Physics;
    else if (n == Engine::LoopPhase::Update) bucket = ProfilePhase::Update;
    else if (n == Engine::LoopPhase::Animation) bucket = ProfilePhase::Animation;
    else if (n == Engine::LoopPhase::LateUpdate) bucket = ProfilePhase::LateUpdate;
    else bucket = ProfilePhase::Render;
    p->_current[static_cast<size_t>(bucket)] += static_cast<double>(ns) / 1000.0;
}

void FrameProfiler::BeginFrame() {
    _current.fill(0.0);
    _allocsAtStart = Engine::AllocCounter::Count();
    _frameStart = NowNs();
}

void FrameProfiler::EndFrame() {
    // The time is taken before the other bookkeeping, which keeps that cost out of the frame.
    _frame.Add(static_cast<double>(NowNs() - _frameStart) / 1000.0);
    const uint64_t allocs = Engine::AllocCounter::Count() - _allocsAtStart;
    if (_frames++ == 0) _warmupAllocs = allocs;
    else _allocs.Add(static_cast<double>(allocs));
    for (size_t i = 0; i < _current.size(); ++i) _phases[i].Add(_current[i]);
}

std::string FrameProfiler::Table() const {
    std::string s = fmt::format("{:<12} {:>10} {:>10}\n", "phase", "mean us", "p99 us");
    for (int i = 0; i < static_cast<int>(ProfilePhase::Count); ++i) {
        const Histogram& h = _phases[static_cast<size_t>(i)];
        s += fmt::format("{:<12} {:>10.1f} {:>10.1f}\n", ProfilePhaseName(static_cast<ProfilePhase>(i)), h.Mean(),
                         h.Percentile(99));
    }
    s += fmt::format("{:<12} {:>10.1f} {:>10.1f}   allocs/frame mean {:.2f} max {:.0f} (first frame {})\n", "frame",
                     _frame.Mean(), _frame.Percentile(99), _allocs.Mean(), _allocs.Max(), _warmupAllocs);
    return s;
}

}  // namespace Sandbox
