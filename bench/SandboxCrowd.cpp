/*
 * Prepares the sandbox level for benchmarks in steps that depend on their order. Loading strips
 * the level's own bots and fails unless attention points exist. Placing relies on that check: it
 * uses the points without testing them again. Setting the gaits comes last, since it acts on the
 * bots it finds in the world.
 */
#include "bench/SandboxCrowd.h"

#include <cmath>
#include <vector>

#include "engine/core/Core.h"
#include "game/Bots/AttentionPoint.h"
#include "game/Bots/AttentionPoints.h"
#include "game/Bots/BotStates.h"

using namespace Engine;

namespace Bench {
namespace {
constexpr float Dt = 1.0f / 60.0f;
const char* const Templates[] = {"templates/bots/bot_grunt.json", "templates/bots/bot_scout.json",
                                 "templates/bots/bot_heavy.json"};
}  // namespace

bool LoadSandboxWithoutBots(World& world, std::string& error) {
    const LoadResult loaded = LoadScene(world, "levels/sandbox.json");
    if (!loaded) {
        error = loaded.error;
        return false;
    }
    // Removed before the steps below, so neither object takes part in them; a name that is not
    // found is skipped.
    for (const char* bots : {"Bots", "Population"})
        if (GameObject* go = world.Find(bots)) world.DestroyImmediate(go);
    world.StepFrames(2, Dt);
    const auto* points = Bots::AttentionPoints::Navigation(world);
    if (!points || points->Points().empty()) {
        error = "the level has no attention points";
        return false;
    }
    return true;
}

bool PlaceCrowd(World& world, int count, std::string& error) {
    std::vector<GameObject*> protos;
    for (const char* path : Templates) {
        GameObject* proto = world.Assets().LoadTemplate(path);
        if (!proto) {
            error = std::string("cannot load ") + path;
            return false;
        }
        protos.push_back(proto);
    }
    const auto& spots = Bots::AttentionPoints::Navigation(world)->Points();
    GameObject* root = world.CreateObject("BenchBots");
    for (int i = 0; i < count; ++i) {
        const glm::vec3 centre = spots[static_cast<size_t>(i) % spots.size()]->GetTransform()->Position();
        const float a = static_cast<float>(i) * 2.39996f;  // the golden angle: no two on one line
        // Integer division widens the ring by 0.6 after each full pass over the spots: with 10
        // spots, bot 23 stands around spot 3 at 2.0 + 0.6 * 2 = 3.2.
        const float ring = 2.0f + 0.6f * static_cast<float>(i / static_cast<int>(spots.size()));
        Instantiate(*protos[static_cast<size_t>(i) % protos.size()],
                    centre + glm::vec3(ring * std::cos(a), 0.0f, ring * std::sin(a)),
                    glm::angleAxis(a, glm::vec3(0, 1, 0)), root->GetTransform());
    }
    return true;
}

void KeepCrowdMoving(World& world, bool someRun) {
    int n = 0;
    // The counter advances only when `someRun` is set; then the bots at 2, 5, 8 and so on in the
    // order found run.
    for (Bots::BotStates* states : world.FindObjectsOfType<Bots::BotStates>())
        states->Stop(someRun && n++ % 3 == 2 ? Bots::BotStates::States::Run : Bots::BotStates::States::Walk);
}

}  // namespace Bench
