// The visual-effect helpers in a headless World.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/SceneLoader.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outlinable.h"
#include "engine/render/PostProcessSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "game/effects/CustomPPFeature.h"
#include "game/effects/DetachOnDestroy.h"
#include "game/effects/DetachRigidbody.h"
#include "game/effects/PPController.h"
#include "game/effects/RenderFeatureToggler.h"
#include "game/effects/ReplaceMaterials.h"
#include "game/effects/SetupOutlinable.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {

class EffectHelpers : public Testing::TestWorld {
protected:
    // Uses EXPECT because the ASSERT macros return without a value and so do not compile in a
    // function that returns a pointer. After a failed build the test therefore goes on with null.
    GameObject* Build(const char* text) {
        std::string error;
        GameObject* go =
            SceneLoader::BuildObject(GetWorld(), nlohmann::json::parse(text), "template effects.json", error);
        EXPECT_NE(go, nullptr) << error;
        return go;
    }
};

}  // namespace

TEST_F(EffectHelpers, BloomSoftThresholdEasesBackToTheAuthoredValue) {
    Build(R"({"name": "PP", "components": [{"type": "PPController"}]})");
    const auto settings = Effects::PPController::Settings(GetWorld());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings, GetWorld().Get<RenderSystem>()->postProcess);  // what the screen is drawn with
    settings->bloomSoftThreshold = 0.3f;                               // the level's value, before the first frame
    // The value standing when this frame runs, 0.3, is the one that the reset further down returns
    // to.
    Step();
    Effects::PPController::SetBloomSoftThreshold(GetWorld(), 2.0f);
    EXPECT_FLOAT_EQ(settings->bloomSoftThreshold, 2.0f);
    // The way back takes 0.5 s. At 0.25 s the value must lie strictly between 0.3 and 2.0, and at
    // 0.25 + 0.27 = 0.52 s it must have arrived at 0.3, not merely near it.
    Effects::PPController::ResetBloomSoftThreshold(GetWorld(), 0.5f);
    RunFor(0.25f);
    EXPECT_GT(settings->bloomSoftThreshold, 0.3f);
    EXPECT_LT(settings->bloomSoftThreshold, 2.0f);
    RunFor(0.27f);
    EXPECT_FLOAT_EQ(settings->bloomSoftThreshold, 0.3f);

    Effects::PPController::Instance(GetWorld())->SetBloomEnabled(false);
    EXPECT_FALSE(settings->bloomEnabled);
    // A second controller leaves the first in charge and removes its own object.
    const Ref<GameObject> second = Build(R"({"name": "PP2", "components": [{"type": "PPController"}]})");
    Step();
    // The handle reads as false once its object is gone, where a plain pointer would dangle.
    EXPECT_FALSE(second);
    EXPECT_NE(Effects::PPController::Instance(GetWorld()), nullptr);
}

TEST_F(EffectHelpers, ClearRenderersLeavesNoOutline) {
    GameObject* setup = Build(R"({"name": "Outline", "components": [{"type": "SetupOutlinable"}]})");
    std::vector<Renderer*> renderers;
    for (int i = 0; i < 3; ++i)
        renderers.push_back(Build(R"({"name": "Crate", "components": [{"type": "MeshRenderer", "mesh": "box"}]})")
                                ->GetComponent<Renderer>());
    for (Renderer* r : renderers) Effects::SetupOutlinable::SetRenderer(GetWorld(), r);
    Effects::SetupOutlinable::SetRenderer(GetWorld(), renderers[0]);  // already outlined: ignored
    // The JSON lists only SetupOutlinable, so the Outlinable found here was added at run time to
    // the same object.
    Outlinable* outline = setup->GetComponent<Outlinable>();
    ASSERT_NE(outline, nullptr);
    // Four calls were made for three different renderers; the repeated one must not add a second
    // target.
    EXPECT_EQ(outline->TargetCount(), 3);
    Effects::SetupOutlinable::ClearRenderers(GetWorld());
    EXPECT_EQ(outline->TargetCount(), 0);
}

TEST_F(EffectHelpers, EnableByTimerBringsAHiddenPanelBackOnThePeriod) {
    // The timer sits beside the panel, not on it, so hiding the panel does not deactivate the
    // timer as well.
    GameObject* root = Build(R"({"name": "Hud", "children": [{"name": "Panel"}, {"name": "Timer",
        "components": [{"type": "EnableByTimer", "_timer": 30, "_gameObject": {"ref": "Panel"}}]}]})");
    GameObject* panel = root->GetTransform()->Find("Panel")->GetGameObject();
    Step();
    RunFor(10.0f);
    panel->SetActive(false);  // the panel hides itself after 10 s
    // Brings the time to 29.9 s, and the next 0.2 s carries it over the 30 s mark. A period
    // counted from the moment of hiding would end only at 40 s, so this shows that it runs from
    // the start.
    RunFor(19.9f);
    EXPECT_FALSE(panel->ActiveSelf());
    RunFor(0.2f);
    EXPECT_TRUE(panel->ActiveSelf());  // the 30 s mark
    RunFor(10.0f);
    panel->SetActive(false);
    // Again just short of the mark: 30.1 + 10 + 19.8 = 59.9 s. The second return shows that the
    // timer repeats.
    RunFor(19.8f);
    EXPECT_FALSE(panel->ActiveSelf());
    RunFor(0.2f);
    EXPECT_TRUE(panel->ActiveSelf());  // the 60 s mark
}

TEST_F(EffectHelpers, DetachOnDestroyFreesTargetsOfADestroyedHierarchy) {
    // Debris is authored inactive and two levels down, so the test covers a target that has to be
    // switched on as well as freed, when an ancestor is destroyed and not its direct parent alone.
    GameObject* root = Build(R"({"name": "Tower", "position": [5, 0, 0], "children": [
        {"name": "Top", "position": [0, 4, 0],
         "components": [{"type": "DetachOnDestroy", "_targets": [{"ref": "Top/Debris"}]}],
         "children": [{"name": "Debris", "active": false, "position": [1, 0, 0]}]}]})");
    Step();
    Destroy(root);
    Step();
    Transform* found = nullptr;
    int count = 0;
    // The root is gone by now, so the debris has to be looked for by name among all objects, where
    // an entry may be null. Counting the matches shows that it was neither lost nor duplicated.
    for (GameObject* go : GetWorld().Objects())
        if (go && go->Name() == "Debris") found = go->GetTransform(), ++count;
    ASSERT_EQ(count, 1);
    GameObject* debris = found->GetGameObject();
    EXPECT_EQ(debris->GetTransform()->Parent(), nullptr);
    EXPECT_TRUE(debris->ActiveInHierarchy());
    // The world position must survive the loss of the parents: 5 + 0 + 1 = 6 along x and 0 + 4 + 0
    // = 4 along y.
    EXPECT_NEAR(glm::length(debris->GetTransform()->Position() - glm::vec3(6, 4, 0)), 0.0f, 1e-4f);
}

TEST_F(EffectHelpers, DetachRigidbodyDropsBodiesFromWhereTheirParentsWere) {
    GameObject* root = Build(R"({"name": "Cart", "position": [0, 3, 0],
        "components": [{"type": "DetachRigidbody", "_rbs": [{"ref": "Wheel"}]}],
        "children": [{"name": "Wheel", "active": false, "position": [2, 0, 0],
                      "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "_isKinematic": true}]}]})");
    // Fetched before the detach, because afterwards the wheel is no longer a child of the root and
    // could not be found under it.
    Rigidbody* wheel = root->GetTransform()->Find("Wheel")->GetGameObject()->GetComponent<Rigidbody>();
    Step();
    root->GetComponent<Effects::DetachRigidbody>()->Detach();
    Step();
    EXPECT_EQ(wheel->GetTransform()->Parent(), nullptr);
    EXPECT_TRUE(wheel->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(wheel->IsKinematic());
    // The wheel stood at (2, 3, 0) in the world, but it is expected at (0, 3, 0), the cart's own
    // position: detaching moves the body to its parent's place and drops its local offset.
    EXPECT_NEAR(glm::length(wheel->GetTransform()->Position() - glm::vec3(0, 3, 0)), 0.0f, 1e-3f);
    RunFor(0.5f);
    EXPECT_LT(wheel->GetTransform()->Position().y, 2.5f);  // it falls from there
}

TEST_F(EffectHelpers, ReplaceWithOverrideKeepsTextureAndSmoothness) {
    auto brick = std::make_shared<Texture>(4, 4);
    // The two materials differ in smoothness, and only this one has a texture, so each check below
    // can tell which of them a value came from.
    auto own = Material::Create();
    own->SetMainTexture(brick);
    own->SetFloat("_Smoothness", 0.3f);
    auto glass = Material::Create();
    glass->SetColor(Color(0.2f, 0.6f, 1.0f, 0.5f));
    glass->SetFloat("_Smoothness", 0.9f);
    GetWorld().Assets().Add("materials/glass_test.json", glass);
    GameObject* go = Build(R"({"name": "Wall", "components": [{"type": "MeshRenderer", "mesh": "box"},
        {"type": "ReplaceMaterials", "_renderer": {"ref": "."}, "_materials": [{"asset": "materials/glass_test.json"}]}]})");
    auto* renderer = go->GetComponent<Renderer>();
    auto* replace = go->GetComponent<Effects::ReplaceMaterials>();
    // Sets one material to match the one replacement, the count that the override needs to go
    // ahead.
    renderer->SetSharedMaterials({own});

    ASSERT_TRUE(replace->ReplaceWithOverride());
    const std::shared_ptr<Material> now = renderer->SharedMaterials().at(0);
    EXPECT_NE(now, glass);  // a copy: other users of the glass keep theirs
    EXPECT_EQ(now->MainTexture(), brick);
    EXPECT_FLOAT_EQ(now->GetFloat("_Smoothness"), 0.3f);
    // The colour comes from the glass, while texture and smoothness were carried over from the old
    // material.
    EXPECT_FLOAT_EQ(now->GetColor().b, 1.0f);
    EXPECT_FLOAT_EQ(glass->GetFloat("_Smoothness"), 0.9f);

    replace->Replace();
    // Compares pointers: the plain replacement installs the shared glass itself, not a copy. Later
    // changes to that glass would show on this renderer too.
    EXPECT_EQ(renderer->SharedMaterials().at(0), glass);
    // Fewer materials on the renderer than replacements: left alone, with the reason.
    renderer->SetSharedMaterials({});
    EXPECT_FALSE(replace->ReplaceWithOverride());
    EXPECT_TRUE(renderer->SharedMaterials().empty());
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "0 materials for 1 replacements"));
}

TEST_F(EffectHelpers, RenderFeaturesSwitchByTheirPlaceInTheList) {
    // The toggler is addressed by index: 0 is Decals, 1 is ScreenEffects, and 2 names a feature
    // that the renderer does not have. Reordering this list changes what the calls below switch.
    GameObject* go = Build(R"({"name": "Features", "components": [{"type": "RenderFeatureToggler",
        "renderFeatures": [{"feature": "Decals"}, {"feature": "ScreenEffects"}, {"feature": "NoSuchFeature"}]}]})");
    auto* toggler = go->GetComponent<Effects::RenderFeatureToggler>();
    RenderSystem* render = GetWorld().Get<RenderSystem>();
    EXPECT_TRUE(toggler->FeatureSetActive(1, false));
    EXPECT_FALSE(render->FindFeature("ScreenEffects")->IsActive());
    EXPECT_TRUE(render->FindFeature("Decals")->IsActive());
    EXPECT_TRUE(toggler->FeatureSetActive(1, true));
    EXPECT_TRUE(render->FindFeature("ScreenEffects")->IsActive());
    EXPECT_FALSE(toggler->FeatureSetActive(2, false));
    EXPECT_FALSE(toggler->FeatureSetActive(7, false));
    // One warning for the unknown feature at 2 and one for index 7, past the end of the list. The
    // successful calls logged none.
    EXPECT_EQ(_log.Count(LogLevel::Warning), 2);

    // A feature of our own joins the pipeline with its two materials.
    auto custom = std::make_shared<Effects::CustomPPFeature>("Standard", "Unlit");
    render->AddFeature(custom);
    // The lookup must return the very object that was added, so settings changed through the
    // test's pointer reach the renderer.
    EXPECT_EQ(render->FindFeature(Effects::CustomPPFeature::FeatureName), custom.get());
    ASSERT_NE(custom->FeatureMaterial(), nullptr);
    EXPECT_EQ(custom->CompositeMaterial()->ShaderName(), "Unlit");
}
