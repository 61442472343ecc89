// The throw preview's prediction, as it runs every frame while a thrower aims: a 30 m throw
// with one bounce off the ground, and heap allocations once the buffers have grown (target 0).
#include <benchmark/benchmark.h>

#include <ctime>

#include "engine/core/AllocCounter.h"
#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/TrajectoryPredictor.h"

using namespace Engine;

namespace {

double Now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BmThrowPrediction(benchmark::State& state) {
    World world;
    GameObject* ground = world.CreateObject("Ground");
    ground->GetTransform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
    GameObject* hand = world.CreateObject("Hand");
    hand->SetActive(false);
    auto* predictor = hand->AddComponent<TrajectoryPredictor>();
    LoadContext ctx("bench");
    ReadFields(*predictor->GetType(), predictor,
               Json{{"radius", 0.1}, {"stepResolution", 0.03}, {"distance", 30}, {"bounces", 1}}, ctx);
    hand->SetActive(true);
    const glm::vec3 from{0, 1.5f, 0};
    const glm::vec3 velocity{0, 5, 10};
    predictor->Predict(from, velocity);  // warm-up: the path buffers at size
    double seconds = 0;
    uint64_t allocs = 0, predictions = 0, steps = 0;
    for (auto _ : state) {
        const uint64_t a0 = AllocCounter::Count();
        const double t0 = Now();
        predictor->Predict(from, velocity);
        seconds += Now() - t0;
        allocs += AllocCounter::Count() - a0;
        steps += static_cast<uint64_t>(predictor->StepCount());
        ++predictions;
    }
    state.counters["prediction_us"] = 1e6 * seconds / static_cast<double>(predictions);
    state.counters["prediction_steps"] = static_cast<double>(steps) / static_cast<double>(predictions);
    state.counters["allocs_per_prediction"] = static_cast<double>(allocs) / static_cast<double>(predictions);
}

}  // namespace

BENCHMARK(BmThrowPrediction)->Iterations(5000);
