// Frame cost of the component model and allocations of steady-state frames.
#include <benchmark/benchmark.h>

#include "engine/core/AllocCounter.h"
#include "engine/core/Core.h"

using namespace Engine;

namespace {

class Spinner : public Behaviour {
public:
    float angle = 0;
    void OnUpdate() override { angle += GetClock().DeltaTime(); }
};

// Overrides no callback, so the frame time it adds is what the component model itself spends on
// carrying it.
class Idle : public Behaviour {
public:
    float value = 0;
};

// Busy-ish game object: a routine that waits and an event it raises.
class Ticker : public Behaviour {
public:
    Event<int> OnTick;
    int ticks = 0;
    void OnStart() override { StartRoutine(Loop()); }
    // Never returns, so a started loop stays alive for the whole run. Each pass waits 0.05 s,
    // raises the event, then gives up one more frame before waiting again.
    Routine Loop() {
        for (;;) {
            co_await Wait(0.05f);
            OnTick.Invoke(++ticks);
            co_await NextFrame();
        }
    }
};

class TickListener : public Behaviour {
public:
    Ref<Ticker> source;
    int heard = 0;
    void OnEnable() override {
        // The benchmark assigns source only after AddComponent, so an enable before that finds
        // null here and subscribes nothing.
        if (source) source->OnTick.Add(this, &TickListener::OnHeard);
    }
    void OnDisable() override {
        if (source) source->OnTick.Remove(this, &TickListener::OnHeard);
    }
    void OnHeard(int) { ++heard; }
    void OnLateUpdate() override {}
};

double FrameMicros(World& world, int frames) {
    const auto t0 = std::chrono::steady_clock::now();
    world.StepFrames(frames, 1.0f / 60);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / frames;
}

void MakeSpinners(World& w, int busy, int idle) {
    for (int i = 0; i < busy + idle; ++i) {
        GameObject* go = w.CreateObject("O");
        // The division gives a stride that spreads the busy objects evenly among the idle ones.
        // With 1000 and 9000 it is 10, so objects 0, 10, 20 and so on spin; with 1000 and 0 it is
        // 1 and all spin. The counts come out exact when busy divides the total.
        if (i % ((busy + idle) / busy) == 0 && busy > 0) go->AddComponent<Spinner>();
        else go->AddComponent<Idle>();
    }
}

}  // namespace

// 10,000 components of which 1,000 override OnUpdate, against the 1,000 alone.
static void BmIdleComponentOverhead(benchmark::State& state) {
    double withIdle = 0, alone = 0;
    int runs = 0;
    for (auto _ : state) {
        {
            World w;
            MakeSpinners(w, 1000, 0);
            // Ten untimed frames first, so start-up work stays out of the average.
            w.StepFrames(10, 1.0f / 60);
            alone += FrameMicros(w, 300);
        }
        {
            World w;
            MakeSpinners(w, 1000, 9000);
            w.StepFrames(10, 1.0f / 60);
            withIdle += FrameMicros(w, 300);
        }
        ++runs;
    }
    state.counters["frame_us_1000_alone"] = alone / runs;
    state.counters["frame_us_with_9000_idle"] = withIdle / runs;
    // Both sums cover the same runs, so the run count cancels out. A value of 0.05 means the idle
    // components made the frame 5% slower.
    state.counters["idle_component_overhead"] = withIdle / alone - 1.0;
}
BENCHMARK(BmIdleComponentOverhead)->Iterations(5)->Unit(benchmark::kMillisecond);

// A level of 1,000 objects with running routines and events: heap allocations per frame.
static void BmAllocsPerFrame(benchmark::State& state) {
    World w;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = w.CreateObject("Obj");
        // Gives 250 tickers, 250 listeners and 500 spinners. Index 0 is a ticker, so
        // tickers.back() below is valid, and each listener follows the ticker made just before it.
        if (i % 4 == 0) tickers.push_back(go->AddComponent<Ticker>());
        else if (i % 4 == 1) {
            auto* l = go->AddComponent<TickListener>();
            l->source = tickers.back();
            // Switching off and on runs OnEnable again now that source is set; without it the
            // listener would stay unsubscribed and the events would reach no one.
            l->SetEnabled(false);
            l->SetEnabled(true);
        } else go->AddComponent<Spinner>();
    }
    w.StepFrames(120, 1.0f / 60);  // warm-up: lists, pools and event lists reach their size
    uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        const uint64_t before = AllocCounter::Count();
        w.Step(1.0f / 60);
        allocs += AllocCounter::Count() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    // Only tickers start a routine and theirs never end, so 250 is the expected reading.
    state.counters["routines"] = w.Routines().Count();
}
BENCHMARK(BmAllocsPerFrame)->Iterations(2000);
