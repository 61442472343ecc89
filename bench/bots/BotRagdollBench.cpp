// A dozen bots' ragdolls built on their skeletons, in the three states a level sees: frozen and
// riding on bones that move every frame (the animation stands in as a swing of the limbs), lying
// asleep after a fall, and falling (the first two seconds after a knock-down). Each counts the
// frame's time on this thread's CPU clock and its heap allocations; the animation's own cost is
// left out, the bones are set by hand.
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "bench/ThreadClock.h"
#include "engine/anim/Humanoid.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/MathUtil.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "game/Bots/BotRagdoll.h"

using namespace Engine;

namespace {

// Shares its name with the namespace in Bots::BotRagdoll. The two can coexist because a name
// before :: is looked up only among namespaces, types and templates, so this constant is passed
// over there.
constexpr int Bots = 12;
constexpr float FrameTime = 1.0f / 60.0f;

using Bench::ThreadSeconds;

// The vectors hold plain pointers to components that live in the world, so they are good only as
// long as this level is. The constructor can stop early and leave both vectors short. Its only
// sign of that is the text in outError, which a caller must test before stepping or touching the
// bots.
struct BotLevel {
    World world;
    std::vector<Bots::BotRagdoll*> ragdolls;
    std::vector<Humanoid*> models;
    int frame = 0;

    explicit BotLevel(std::string& outError) {
        // The box is 1 thick and centred at -0.5, which puts its top face at height 0, where the
        // bots are placed.
        Json objects =
            Json::array({{{"name", "Ground"},
                          {"static", true},
                          {"layer", "Ground"},
                          {"position", {0, -0.5, 0}},
                          {"components", Json::array({{{"type", "BoxCollider"}, {"_size", {80, 1, 80}}}})}}});
        if (LoadResult r = SceneLoader::LoadLevelJson(world, {{"objects", objects}}, "bench-bots.json"); !r) {
            outError = r.error;
            return;
        }
        world.Step(FrameTime);
        for (int i = 0; i < Bots; ++i) {
            const Json bot = {
                {"name", "Bot" + std::to_string(i)},
                {"position", {4.0f * static_cast<float>(i % 4), 0, 4.0f * static_cast<float>(i / 4)}},
                {"components", Json::array({{{"type", "BotRagdoll"}, {"_buildFromRig", true}}})},
                {"children",
                 Json::array(
                     {{{"name", "Model"}, {"layer", "Bot"}, {"components", Json::array({{{"type", "Humanoid"}}})}}})}};
            GameObject* go = SceneLoader::BuildObject(world, bot, "bench", outError);
            if (!go) return;
            ragdolls.push_back(go->GetComponent<Bots::BotRagdoll>());
            models.push_back(go->GetComponentInChildren<Humanoid>());
        }
        world.Step(FrameTime);  // the parts are made on the bots' first frame
    }

    // What the animation would do: every main limb swings a little, every frame.
    void Animate() {
        ++frame;
        // The sine advances 0.15 radians a frame, so a full swing takes about 42 frames, or 0.7 s.
        // At frame 10 it is 25 * sin(1.5), about 24.9: the left arm and right leg get 24.9, the
        // other two limbs -24.9 and the spine about 7.5.
        const float swing = 25.0f * std::sin(static_cast<float>(frame) * 0.15f);
        for (Humanoid* h : models) {
            // Rotations are set outright, not added to the last ones, so the pose depends on the
            // frame number alone and cannot drift.
            h->Bone(HumanBone::LeftUpperArm)->SetLocalRotation(Math::Euler(swing, 0, 0));
            h->Bone(HumanBone::RightUpperArm)->SetLocalRotation(Math::Euler(-swing, 0, 0));
            h->Bone(HumanBone::LeftUpperLeg)->SetLocalRotation(Math::Euler(-swing, 0, 0));
            h->Bone(HumanBone::RightUpperLeg)->SetLocalRotation(Math::Euler(swing, 0, 0));
            h->Bone(HumanBone::Spine)->SetLocalRotation(Math::Euler(0, 0.3f * swing, 0));
        }
    }

    void KnockDown() {
        for (Bots::BotRagdoll* r : ragdolls) r->StartRagdoll();
    }
};

// Takes totals and divides them by the frame count, so at least one frame must have been counted:
// 0.3 s over 600 frames gives 500 us.
void Report(benchmark::State& state, double seconds, uint64_t allocs, uint64_t frames) {
    state.counters["frame_us"] = 1e6 * seconds / static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}

void BmFrozenRagdollsOnMovingBones(benchmark::State& state) {
    std::string error;
    BotLevel level(error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    // One simulated second of swinging goes unmeasured, so the costs of the first frames stay out
    // of the averages.
    for (int i = 0; i < 60; ++i) {
        level.Animate();
        level.world.Step(FrameTime);
    }
    double seconds = 0;
    uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        const uint64_t a0 = AllocCounter::Count();
        const double t0 = ThreadSeconds();
        // Inside the measured span, so setting five bones on each of the twelve models counts
        // towards the frame.
        level.Animate();
        level.world.Step(FrameTime);
        seconds += ThreadSeconds() - t0;
        allocs += AllocCounter::Count() - a0;
        ++frames;
    }
    Report(state, seconds, allocs, frames);
}
BENCHMARK(BmFrozenRagdollsOnMovingBones)->Iterations(600);

void BmFallingRagdolls(benchmark::State& state) {
    double seconds = 0;
    uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        // A level can show its fall only once, so each iteration builds a new one. The counters
        // add up around Step alone, which keeps building, knocking down and tearing down out of
        // them.
        BotLevel level(error);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        level.KnockDown();
        state.ResumeTiming();
        // 120 frames are the two seconds of the fall; five iterations make 600 frames, as many as
        // the other two benchmarks average over.
        for (int i = 0; i < 120; ++i) {
            const uint64_t a0 = AllocCounter::Count();
            const double t0 = ThreadSeconds();
            level.world.Step(FrameTime);
            seconds += ThreadSeconds() - t0;
            allocs += AllocCounter::Count() - a0;
            ++frames;
        }
    }
    Report(state, seconds, allocs, frames);
}
BENCHMARK(BmFallingRagdolls)->Iterations(5);

void BmRagdollsAsleep(benchmark::State& state) {
    std::string error;
    BotLevel level(error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    level.KnockDown();
    // Ten simulated seconds to settle, a fixed wait that does not check for rest.
    for (int i = 0; i < 600; ++i) level.world.Step(FrameTime);
    int asleep = 0;
    // Taken before the measured frames and reported beside them: 12 means every ragdoll was at
    // rest, while a lower number means the frame time includes some still moving.
    for (Bots::BotRagdoll* r : level.ragdolls) asleep += r->IsAtRest() ? 1 : 0;
    double seconds = 0;
    uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        const uint64_t a0 = AllocCounter::Count();
        const double t0 = ThreadSeconds();
        level.world.Step(FrameTime);
        seconds += ThreadSeconds() - t0;
        allocs += AllocCounter::Count() - a0;
        ++frames;
    }
    Report(state, seconds, allocs, frames);
    state.counters["asleep"] = asleep;
}
BENCHMARK(BmRagdollsAsleep)->Iterations(600);

}  // namespace
