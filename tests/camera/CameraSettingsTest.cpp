// Bad camera tuning in content is reported with the object and the field, and the default serves.
#include "engine/core/SceneLoader.h"
#include "game/camera/FlyingCamera.h"
#include "game/camera/ViewToggler.h"
#include "game/player/CameraController.h"
#include "game/weapons/WeaponAnimationSystem.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {
// Adds nothing to TestWorld; it just gives the suite a name of its own.
class CameraSettings : public Testing::TestWorld {};
}  // namespace

// Loads five bad values in one level, steps a frame, then checks the log for each field and the
// live components for what they fell back to.
TEST_F(CameraSettings, OutOfRangeNumbersAreReportedAndTheDefaultsServe) {
    const Json level = {
        {"objects",
         Json::array({{{"name", "Main Camera"},
                       {"tag", "MainCamera"},
                       {"components", Json::array({{{"type", "Camera"}},
                                                   {{"type", "CameraController"},
                                                    {"lockCursor", false},
                                                    {"blockingRadius", -1},
                                                    {"blockingSmoothTime", 1e9},
                                                    {"blockingMinDistance", -0.5}},
                                                   {{"type", "ViewToggler"}, {"_zoomedDistance", -2}}})}},
                      {{"name", "Fly"}, {"components", Json::array({{{"type", "FlyingCamera"}, {"step", -3}}})}}})}};
    // Bad tuning must not fail the load: the lookups below use the found objects without a null
    // check.
    ASSERT_TRUE(SceneLoader::LoadLevelJson(GetWorld(), level, "bad-camera.json").ok);
    Step();
    for (const char* field : {"blockingRadius", "blockingSmoothTime", "blockingMinDistance", "_zoomedDistance", "step"})
        EXPECT_TRUE(_log.Contains(LogLevel::Error, field)) << field;
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "object Main Camera"));

    auto* orbit = GetWorld().Find("Main Camera")->GetComponent<CameraController>();
    // Read from the live component: 0.3 in place of the -1 given, then 0.5 in place of -0.5.
    EXPECT_FLOAT_EQ(orbit->blockingRadius, 0.3f);
    EXPECT_FLOAT_EQ(orbit->blockingMinDistance, 0.5f);
    EXPECT_FLOAT_EQ(GetWorld().Find("Fly")->GetComponent<FlyingCamera>()->step, 1.0f);
    // The zoom distance is checked by its effect, the orbit's target while aiming. The level sets
    // no minDistance, so the larger of the default zoom and the orbit's own minimum is expected.
    WeaponAnimationSystem::OnAimToggled(GetWorld()).Invoke(true);
    EXPECT_FLOAT_EQ(orbit->DistanceTarget(), std::max(ViewToggler::DefaultZoomedDistance, orbit->minDistance));
}
