// The game's HUD laid out, as the UI does several times a frame (before pointers are handled,
// for each hit test, before drawing): the cost of one layout of every canvas.
#include <benchmark/benchmark.h>

#include <ctime>

#include "bench/ThreadClock.h"
#include "engine/core/Core.h"
#include "engine/ui/UISystem.h"

using namespace Engine;

namespace {

using Bench::ThreadSeconds;

void BmHudLayout(benchmark::State& state) {
    WorldOptions o;
    o.headless = true;
    World world(o);
    const Json level = {{"objects", Json::array({{{"template", "templates/ui/hud.json"}}})}};
    if (!SceneLoader::LoadLevelJson(world, level, "bench-hud.json")) {
        state.SkipWithError("the HUD template did not load");
        return;
    }
    world.StepFrames(2, 1.0f / 60);
    UISystem* ui = world.Get<UISystem>();
    double seconds = 0;
    int64_t layouts = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        ui->UpdateLayout();
        seconds += ThreadSeconds() - t0;
        ++layouts;
    }
    state.counters["hud_layout_us"] = 1e6 * seconds / static_cast<double>(layouts);
}
BENCHMARK(BmHudLayout);

}  // namespace
