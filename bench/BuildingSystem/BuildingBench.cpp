// Building: an icon per catalogue entry (off-screen render, read-back, texture and sprite), one
// placement after another up to 500 props, and the frame of a level holding those 500 props.
// Times are wall clock: an icon waits for the GPU, and the frame is what the player waits for.
// The frame is measured twice: headless, and drawn into a hidden window with the props in view.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AssetRegistry.h"
#include "engine/core/Core.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Render.h"
#include "game/BuildingSystem/BuildableObject.h"
#include "game/BuildingSystem/BuildingAimTarget.h"
#include "game/BuildingSystem/BuildingCreator.h"
#include "game/BuildingSystem/BuildingPivot.h"
#include "game/BuildingSystem/GetPrefabSprite.h"

using namespace Engine;
using namespace BuildingSystem;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

const char* const Catalogue[] = {"crate", "crate_large", "barrel", "explosive_barrel", "ball", "ball_large", "cone",
                                 "plank", "platform",    "wall",   "pillar",           "ramp"};

void BmIcon(benchmark::State& state) {
    World world{WorldOptions{}};
    RenderSystem* render = world.Get<RenderSystem>();
    WindowOptions w;
    w.width = 640;
    w.height = 400;
    w.hidden = true;
    w.vsync = false;
    std::string error;
    const bool gpu = render && render->OpenWindow(w, error);
    std::vector<GameObject*> templates;
    for (const char* name : Catalogue) {
        GameObject* t = world.Assets().LoadTemplate(std::string("templates/catalogue/") + name + ".json", error);
        if (!t) {
            state.SkipWithError(error.c_str());
            return;
        }
        templates.push_back(t);
    }
    for (GameObject* t : templates) GetPrefabSprite::GetSpriteFromPrefab(*t);  // the icon scene and camera
    double seconds = 0;
    size_t i = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        auto sprite = GetPrefabSprite::GetSpriteFromPrefab(*templates[i++ % templates.size()]);
        seconds += Seconds(t0);
        benchmark::DoNotOptimize(sprite);
    }
    state.counters["icon_ms"] = 1000.0 * seconds / static_cast<double>(state.iterations());
    state.counters["gpu"] = gpu ? 1 : 0;
}
BENCHMARK(BmIcon)->Unit(benchmark::kMillisecond)->Iterations(120);

// The building object and an aim point on a flat ground, as the level has them.
struct BuildScene {
    std::unique_ptr<World> world = std::make_unique<World>();
    BuildingCreator* creator = nullptr;
    GameObject* aim = nullptr;
    BuildingPivot* pivot = nullptr;

    bool gpu = false;

    // `rendered`: a hidden window and a camera over the field, so a frame also draws the props.
    explicit BuildScene(bool rendered) {
        if (rendered) {
            WindowOptions w;
            w.width = 1280;
            w.height = 720;
            w.hidden = true;
            w.vsync = false;
            std::string error;
            RenderSystem* render = world->Get<RenderSystem>();
            gpu = render && render->OpenWindow(w, error);
            GameObject* camera = world->CreateObject("Main Camera");
            camera->SetTag("MainCamera");
            camera->GetTransform()->SetPosition({0, 25, -45});
            camera->GetTransform()->LookAt({0, 0, 0});
            camera->AddComponent<Camera>();
            GameObject* sun = world->CreateObject("Sun");
            sun->GetTransform()->SetRotation(Math::Euler(45, 30, 0));
            sun->AddComponent<Light>()->intensity = 1.3f;
        }
        GameObject* ground = world->CreateObject("Ground");
        ground->GetTransform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
        const Json building = {
            {"name", "Building"},
            {"components",
             Json::array({{{"type", "BuildingPivot"}},
                          {{"type", "BuildingCreator"}, {"_previewMaterial", {{"asset", "materials/preview.json"}}}},
                          {{"type", "BuildingBotsLimit"}},
                          {{"type", "BuildingDeleter"}},
                          {{"type", "BuildingController"}},
                          {{"type", "BuildingHistory"}}})}};
        std::string error;
        aim = world->CreateObject("Aim");
        aim->AddComponent<BuildingAimTarget>();
        GameObject* b = SceneLoader::BuildObject(*world, building, "bench", error);
        creator = b->GetComponent<BuildingCreator>();
        pivot = b->GetComponent<BuildingPivot>();
        world->Step(1.0f / 60.0f);
        creator->SetBuildingPrefab(
            world->Assets().LoadTemplate("templates/catalogue/crate.json")->GetComponent<BuildableObject>());
    }

    // Prop `i` of a 25 x 20 field, 2 units apart, so the crates stand rather than pile up.
    void AimAt(int i) const {
        const glm::vec3 at{static_cast<float>(i % 25) * 2.0f - 24.0f, 0.0f, static_cast<float>(i / 25) * 2.0f - 19.0f};
        aim->GetTransform()->SetPosition(at);
        pivot->GetTransform()->SetPosition(at);
    }
};

void BmPlace500(benchmark::State& state) {
    double placeSeconds = 0, frameSeconds = 0;
    int placements = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BuildScene scene(state.range(0) != 0);
        state.ResumeTiming();
        for (int i = 0; i < 500; ++i) {
            scene.AimAt(i);
            const Clock::time_point t0 = Clock::now();
            GameObject* placed = scene.creator->Build();
            placeSeconds += Seconds(t0);
            benchmark::DoNotOptimize(placed);
            ++placements;
            scene.world->Step(1.0f / 60.0f);  // one a frame, as a player places them
        }
        scene.creator->CancelBuild();
        scene.world->StepFrames(60, 1.0f / 60.0f);  // settled
        if (scene.world->FindObjectsOfType<Rigidbody>().size() < 500) {
            state.SkipWithError("the 500 placed props are not all there");
            return;
        }
        const Clock::time_point t0 = Clock::now();
        scene.world->StepFrames(120, 1.0f / 60.0f);
        frameSeconds += Seconds(t0);
        frames += 120;
        state.PauseTiming();
        scene.world.reset();
        state.ResumeTiming();
    }
    state.counters["place_us"] = 1e6 * placeSeconds / placements;
    state.counters["frame_ms_500_props"] = 1e3 * frameSeconds / frames;
}
// 0: headless (the simulation alone); 1: drawn as well, where a display is.
BENCHMARK(BmPlace500)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
