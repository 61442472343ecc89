// Footsteps take their tone from what is underfoot.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/SceneLoader.h"
#include "game/effects/StepSurface.h"
#include "tests/support/TestWorld.h"

using namespace Engine;
using Effects::StepSurface;

namespace {
class StepSurfaceTest : public Testing::TestWorld {};
}  // namespace

TEST_F(StepSurfaceTest, TheMaterialBelowSetsTheTone) {
    // Builds one floor tile. Without a physics material the collider names none, so the tone can
    // come only from the renderer's material. The centre at -0.5 puts the top of a box one unit
    // high at 0, the height that is queried. A failed ASSERT leaves only this lambda, not the
    // test.
    const auto floor = [&](const char* name, float x, const char* material, const char* physics) {
        nlohmann::json j = {{"name", name}, {"position", {x, -0.5f, 0}}, {"layer", "Ground"}};
        nlohmann::json collider = {{"type", "BoxCollider"}};
        if (physics) collider["_material"] = {{"asset", physics}};
        j["components"] = {{{"type", "MeshRenderer"}, {"mesh", "box"}, {"_materials", {{{"asset", material}}}}},
                           collider};
        std::string error;
        ASSERT_NE(SceneLoader::BuildObject(GetWorld(), j, "template floor.json", error), nullptr) << error;
    };
    // The tiles stand 3 units apart, so each query has just one of them below it.
    floor("Lawn", 0, "materials/level_grass.json", nullptr);
    floor("Stairs", 3, "materials/level_step.json", nullptr);
    floor("Deck", 6, "materials/level_concrete.json", "materials/level_phys_wood.json");  // the body wins
    Step();

    const Effects::StepTone grass = StepSurface::ToneBelow(GetWorld(), {0, 0, 0});
    const Effects::StepTone stone = StepSurface::ToneBelow(GetWorld(), {3, 0, 0});
    const Effects::StepTone wood = StepSurface::ToneBelow(GetWorld(), {6, 0, 0});
    // Nothing lies below x = 20, so the neutral tone of 1 and 1 is expected, not an error.
    const Effects::StepTone air = StepSurface::ToneBelow(GetWorld(), {20, 0, 0});
    EXPECT_LT(grass.volume, stone.volume);
    EXPECT_LT(grass.pitch, stone.pitch);
    EXPECT_LT(wood.pitch, stone.pitch);
    // The deck looks like concrete, yet its pitch must equal the one listed for wood, which shows
    // that the collider's material takes precedence over the visible one.
    EXPECT_FLOAT_EQ(wood.pitch, StepSurface::ForMaterial("materials/level_phys_wood.json").pitch);
    EXPECT_FLOAT_EQ(air.volume, 1.0f);
    EXPECT_FLOAT_EQ(air.pitch, 1.0f);
    EXPECT_FLOAT_EQ(StepSurface::ForMaterial("materials/something_new.json").pitch, 1.0f);
}
