// Draw calls and frame cost of a scene of 2,000 objects sharing 20 mesh/material pairs, with
// instancing on and off, plus a small HUD. With a display (run under xvfb-run) the frame is
// drawn by the GL backend and the counts are the device's own; without one the prepared
// frame is measured and the counts are the draws it would issue.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/AllocCounter.h"
#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"

using namespace Engine;

namespace {

// Builds a lit grid of props with a small HUD and measures it in two ways, each with instancing on
// and then off. BenchScene makes the world, tries to open a hidden window and records in gpu
// whether that worked; that flag decides what BmRenderScene times and where its counts come from.
// BmBuildFrame times frame preparation alone, whichever way the window went. Both run the scene
// once or more before counting, so that first-time work stays out of the figures.
constexpr int Objects = 2000;
constexpr int Meshes = 5;
constexpr int MaterialsPerMesh = 4;
constexpr int Pairs = Meshes * MaterialsPerMesh;

// The world is owned here, while render and camera are plain pointers obtained from it, so they
// may be used only as long as the scene lives.
struct BenchScene {
    std::unique_ptr<World> world;
    RenderSystem* render = nullptr;
    Camera* camera = nullptr;
    bool gpu = false;

    explicit BenchScene(bool instancing) {
        world = std::make_unique<World>(WorldOptions{});
        render = world->Get<RenderSystem>();
        // Set before any step, so the warm-up already runs in the mode that is measured.
        render->instancing = instancing;
        WindowOptions w;
        w.width = 1280;
        w.height = 720;
        w.hidden = true;
        w.vsync = false;
        std::string error;
        // A failed open is not fatal: the error text goes unread, and the screen size is set by
        // hand to the size the window would have had.
        gpu = render->OpenWindow(w, error);
        if (!gpu) Screen::SetSize(1280, 720);

        GameObject* camGo = world->CreateObject("Main Camera");
        camGo->SetTag("MainCamera");
        camGo->GetTransform()->SetPosition({0, 28, -55});
        camGo->GetTransform()->LookAt({0, 0, 10});
        camera = camGo->AddComponent<Camera>();
        GameObject* sun = world->CreateObject("Sun");
        sun->GetTransform()->SetRotation(Math::Euler(45, 30, 0));
        sun->AddComponent<Light>()->intensity = 1.3f;

        const PrimitiveType types[Meshes] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                             PrimitiveType::Cylinder, PrimitiveType::Cone};
        std::vector<std::shared_ptr<Material>> mats;
        for (int i = 0; i < Pairs; ++i) {
            auto m = Material::Create("Standard");
            // With i from 0 to 19, red climbs from 0.2 to 0.96 and blue falls from 0.9 to 0.14, so
            // the materials differ and the channels stay within 0 to 1.
            m->SetColor(Color(0.2f + 0.04f * i, 0.5f, 0.9f - 0.04f * i));
            mats.push_back(m);
        }
        for (int i = 0; i < Objects; ++i) {
            GameObject* go = world->CreateObject("Prop");
            // Fifty props to a row and forty rows, 1.6 apart: prop 127 is column 27 of row 2, at x
            // 3.2 and z -6.8.
            go->GetTransform()->SetPosition(
                {static_cast<float>(i % 50) * 1.6f - 40.0f, 0.5f, static_cast<float>(i / 50) * 1.6f - 10.0f});
            auto* mr = go->AddComponent<MeshRenderer>();
            // Neighbours never share a pair, and each pair gets 2000 / 20 = 100 props. Pair 7
            // takes mesh 7 % 5 = 2, the capsule, with material 7; pairs 2, 12 and 17 use the
            // capsule with other materials.
            const int pair = i % Pairs;
            mr->mesh = Mesh::Primitive(types[pair % Meshes]);
            mr->SetSharedMaterial(mats[static_cast<size_t>(pair)]);
        }
        // A small HUD: a panel, a bar and a label.
        GameObject* canvasGo = world->CreateObject("HUD");
        canvasGo->AddComponent<Canvas>();
        GameObject* panel = world->CreateObject("Panel", canvasGo->GetTransform());
        panel->AddComponent<RectTransform>()->sizeDelta = {500, 120};
        panel->AddComponent<Image>()->color = Color(0, 0, 0, 0.4f);
        GameObject* label = world->CreateObject("Label", panel->GetTransform());
        label->AddComponent<RectTransform>()->sizeDelta = {480, 100};
        label->AddComponent<Text>()->text = "Draw calls";
    }
};

// Sums the batches over the UI's draw lists; with no UI source the list stays empty and the result
// is 0.
int UIBatches(RenderSystem& rs) {
    std::vector<const UIDrawList*> lists;
    if (rs.UiSource()) rs.UiSource()->CollectDrawLists(lists);
    int n = 0;
    for (auto* l : lists) n += l->BatchCount();
    return n;
}

void BmRenderScene(benchmark::State& state) {
    const bool instancing = state.range(0) != 0;
    BenchScene scene(instancing);
    World& world = *scene.world;
    RenderSystem& rs = *scene.render;
    FrameData frame;
    world.Step(1.0f / 60.0f);  // warm-up: uploads, programs
    world.Step(1.0f / 60.0f);
    int64_t allocs = 0;
    for (auto _ : state) {
        const uint64_t before = AllocCounter::Count();
        // With a window the time covers a whole world step, without one only BuildFrame, so times
        // are comparable only between runs with the same gpu counter.
        if (scene.gpu) world.Step(1.0f / 60.0f);
        else rs.BuildFrame(*scene.camera, frame);
        allocs += static_cast<int64_t>(AllocCounter::Count() - before);
    }
    int uiBatches = 0, drawCalls = 0;
    if (scene.gpu) {
        drawCalls = rs.Stats().drawCalls + rs.Stats().uiBatches;
        uiBatches = rs.Stats().uiBatches;
        state.counters["shadow_draw_calls"] = rs.Stats().shadowDrawCalls;
        state.counters["screen_pass_draw_calls"] = rs.Stats().screenPassDrawCalls;
    } else {
        // Outside the timed loop, so this call adds neither time nor allocations to the results.
        rs.BuildFrame(*scene.camera, frame);
        uiBatches = UIBatches(rs);
        drawCalls = static_cast<int>(frame.opaque.size() + frame.transparent.size() + frame.dynamicDraws.size()) + 1 +
                    uiBatches;
        state.counters["shadow_draw_calls"] = static_cast<double>(frame.shadowCasters.size());
    }
    state.counters["draw_calls"] = drawCalls;
    // Reported beside draw_calls for comparison; nothing here enforces it. With 3 UI batches it is
    // 20 + 3 + 10 = 33.
    state.counters["draw_call_bound"] = Pairs + uiBatches + 10;
    state.counters["instancing"] = instancing ? 1 : 0;
    state.counters["gpu"] = scene.gpu ? 1 : 0;
    state.counters["objects"] = Objects;
    // The floor of 1 keeps the division defined if no iteration ran.
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BmRenderScene)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(30);

// Preparing the frame alone (culling, sorting, batching) for the same scene.
void BmBuildFrame(benchmark::State& state) {
    BenchScene scene(state.range(0) != 0);
    scene.world->Step(1.0f / 60.0f);
    FrameData frame;
    // Fills the same frame object that the loop reuses, before allocations are counted.
    scene.render->BuildFrame(*scene.camera, frame);
    int64_t allocs = 0;
    for (auto _ : state) {
        const uint64_t before = AllocCounter::Count();
        scene.render->BuildFrame(*scene.camera, frame);
        allocs += static_cast<int64_t>(AllocCounter::Count() - before);
        benchmark::DoNotOptimize(frame.opaque.data());
    }
    state.counters["opaque_batches"] = static_cast<double>(frame.opaque.size());
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
// No fixed iteration count here, unlike the scene benchmark: the library picks one, hence the
// division by iterations above.
BENCHMARK(BmBuildFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
