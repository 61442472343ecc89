// Two minutes of game time in the sandbox level with the autopilot at the controls, as a long
// play session would run: nothing breaks, no body turns to NaN or has to be stopped by the
// physics guards, nothing piles up (objects, memory) once the level has settled. The hour-long
// version of the same run is scripts/soak.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/Autopilot.h"
#include "app/RunSummary.h"
#include "engine/core/Core.h"
#include "engine/physics/Rigidbody.h"

using namespace Engine;

namespace {

constexpr float FrameTime = 1.0f / 60.0f;  // the headless game's frame
constexpr double WarmUp = 20.0;            // seconds for props to settle and pools to fill
constexpr double Length = 120.0;
constexpr double CheckEvery = 5.0;

long ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * ::sysconf(_SC_PAGESIZE);
}

int LiveObjects(const World& world) {
    int n = 0;
    for (const GameObject* go : world.Objects())
        if (go) ++n;
    return n;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The first body that is not a finite pose and motion, or empty.
std::string BrokenBody(const World& world) {
    for (GameObject* go : world.Objects()) {
        if (!go) continue;
        const auto* rb = go->GetComponent<Rigidbody>();
        if (rb && !(Finite(rb->Position()) && Finite(rb->Velocity()) && Finite(rb->AngularVelocity())))
            return go->GetTransform()->Path();
    }
    return {};
}

}  // namespace

TEST(Soak, TwoMinutesOfAutopilotInTheSandboxLevelStayFiniteAndBounded) {
    LogCapture log;
    WorldOptions options;
    options.seed = 1;
    options.headless = true;
    World world(options);
    const LoadResult loaded = SceneLoader::LoadLevel(world, "levels/sandbox.json");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    Sandbox::Autopilot autopilot(world);

    world.RunFor(static_cast<float>(WarmUp), FrameTime);
    const int objectsAfterWarmUp = LiveObjects(world);
    const long residentAfterWarmUp = ResidentBytes();
    ASSERT_GT(residentAfterWarmUp, 0) << "cannot read /proc/self/statm";
    GameObject* startBody = Sandbox::FindPlayerBody(world);
    ASSERT_NE(startBody, nullptr) << "the level has no player";
    const glm::vec3 start = startBody->GetTransform()->Position();
    float furthest = 0;

    // Bullets, effects and loot come and go; a handful in flight at once is normal.
    const int margin = std::max(8, objectsAfterWarmUp / 20);
    int fewest = objectsAfterWarmUp, most = objectsAfterWarmUp;
    for (double t = WarmUp; t < Length; t += CheckEvery) {
        world.RunFor(static_cast<float>(CheckEvery), FrameTime);
        const double now = world.GetClock().time;
        const int objects = LiveObjects(world);
        fewest = std::min(fewest, objects);
        most = std::max(most, objects);
        ASSERT_LE(std::abs(objects - objectsAfterWarmUp), margin)
            << objects << " objects at " << now << " s, " << objectsAfterWarmUp << " after warm-up";
        const std::string broken = BrokenBody(world);
        ASSERT_TRUE(broken.empty()) << broken << " is not finite at " << now << " s";
        GameObject* player = Sandbox::FindPlayerBody(world);
        ASSERT_NE(player, nullptr) << "the player is gone at " << now << " s";
        furthest = std::max(furthest, glm::length(player->GetTransform()->Position() - start));
    }
    const long residentAtEnd = ResidentBytes();

    EXPECT_NEAR(world.GetClock().time, Length, 0.1);
    EXPECT_FALSE(log.Contains("frozen at")) << "a physics guard stopped a body";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_GT(furthest, 3.0f) << "the autopilot never got the player moving, so the run proves little";
    EXPECT_LT(static_cast<double>(residentAtEnd), residentAfterWarmUp * 1.05)
        << "resident memory grew from " << residentAfterWarmUp << " to " << residentAtEnd << " bytes";
    RecordProperty("objects_after_warm_up", objectsAfterWarmUp);
    RecordProperty("objects_fewest", fewest);
    RecordProperty("objects_most", most);
    RecordProperty("rss_after_warm_up", std::to_string(residentAfterWarmUp));
    RecordProperty("rss_at_end", std::to_string(residentAtEnd));
    std::printf("soak: objects %d after warm-up, %d..%d later; RSS %ld -> %ld bytes\n", objectsAfterWarmUp, fewest,
                most, residentAfterWarmUp, residentAtEnd);
}
