// The beam effect the boss gun relies on: it flares when its object is shown, follows its
// object while it shows, and thins away on request.
#include <gtest/gtest.h>

#include "engine/fx/LaserBeam.h"
#include "engine/render/LineRenderer.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

class LaserBeamTest : public Testing::TestWorld {};

TEST_F(LaserBeamTest, FlaresWhenShownFollowsItsObjectAndFadesOnRequest) {
    std::string error;
    GameObject* go = SceneLoader::BuildObject(
        GetWorld(),
        {{"name", "Beam"},
         {"active", false},
         {"components",
          Json::array(
              {{{"type", "LineRenderer"}, {"startWidth", 1}, {"endWidth", 1}},
               {{"type", "LaserBeam"}, {"length", 10}, {"width", 0.2}, {"riseTime", 0.1}, {"fadeTime", 0.2}}})}},
        "test", error);
    ASSERT_NE(go, nullptr) << error;
    auto* beam = go->GetComponent<LaserBeam>();
    auto* line = go->GetComponent<LineRenderer>();
    go->SetActive(true);
    Step();
    EXPECT_GT(beam->Intensity(), 0.0f);
    EXPECT_LT(beam->Intensity(), 1.0f);
    RunFor(0.1f);
    EXPECT_FLOAT_EQ(beam->Intensity(), 1.0f);
    EXPECT_FLOAT_EQ(line->widthMultiplier, 0.2f);

    go->GetTransform()->SetPositionAndRotation({1, 2, 3}, Math::Euler(0, 90, 0));
    Step();
    EXPECT_EQ(line->GetPosition(0), glm::vec3(1, 2, 3));
    EXPECT_NEAR(glm::distance(line->GetPosition(1), glm::vec3(11, 2, 3)), 0.0f, 1e-4f);

    beam->FadeOut();
    Step();
    EXPECT_TRUE(beam->IsFading());
    EXPECT_LT(beam->Intensity(), 1.0f);
    RunFor(0.25f);
    EXPECT_EQ(beam->Intensity(), 0.0f);
    EXPECT_FALSE(line->Enabled());

    // Shown again, it starts again from nothing.
    go->SetActive(false);
    go->SetActive(true);
    Step();
    EXPECT_FALSE(beam->IsFading());
    EXPECT_GT(beam->Intensity(), 0.0f);
    EXPECT_TRUE(line->Enabled());
}

}  // namespace
