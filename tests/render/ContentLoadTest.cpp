// Render and UI components as content files describe them, and the few pieces that only
// make sense with a scene: world-space canvas hits, segmented bodies, render features.
#include <filesystem>
#include <fstream>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera/VirtualCamera.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

class ContentLoad : public Testing::TestWorld {
protected:
    void SetUp() override {
        // Saved before the root is replaced, so that TearDown can put it back for the tests that
        // follow.
        _saved = ContentRoot();
        // The running test's name is part of the path, which keeps tests of this fixture out of
        // each other's files, even when run in parallel.
        _dir = std::filesystem::temp_directory_path() /
               ("sandbox-render-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(_dir / "templates");
        std::filesystem::create_directories(_dir / "materials");
        // The root must point here before the world is set up, so that anything it reads from
        // content while starting comes from this directory.
        SetContentRoot(_dir.string());
        TestWorld::SetUp();
    }
    void TearDown() override {
        // The reverse of SetUp: the world goes first, while its content root still exists, and the
        // files are deleted last.
        TestWorld::TearDown();
        SetContentRoot(_saved);
        std::filesystem::remove_all(_dir);
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the next line loads it. A stream does not create folders: a path outside templates and
    // materials would need its own create_directories in SetUp, or nothing is written and no error
    // appears.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(_dir / rel) << text; }
    std::filesystem::path _dir;
    std::string _saved;
};

TEST_F(ContentLoad, TemplatesDescribeRenderersEffectsUiAndCameras) {
    // Written before the template, which refers to it by path in its `_materials` list.
    Write("materials/red.json", R"({"type": "Material", "shader": "Standard", "properties": {"_Color": "#FF2010"}})");
    Write("templates/prop.json", R"({
      "name": "Prop",
      "components": [
        {"type": "MeshRenderer", "mesh": "capsule", "_materials": ["materials/red.json"], "castShadows": false},
        {"type": "ParticleSystem", "playOnAwake": false, "shape": "Sphere", "bursts": [{"time": 0, "count": 5}],
         "startColor": [1, 0.5, 0, 1]},
        {"type": "VirtualCamera", "Priority": 3, "Body": "ThirdPersonFollow", "Framing": {"CameraDistance": 6.5}}
      ],
      "children": [
        {"name": "HUD", "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1},
                                        {"type": "GraphicRaycaster"}],
         "children": [{"name": "Bar", "components": [
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "sizeDelta": [300, 20]},
            {"type": "Image", "sprite": "white", "imageType": "Filled", "fillAmount": 0.25, "color": [0, 1, 0, 1]},
            {"type": "Button", "onClick": [{"target": {"ref": "HUD/Bar"}, "component": "GameObject", "method": "SetActive", "args": [false]}]}]},
           {"name": "Label", "components": [{"type": "Text", "text": "Привет", "fontSize": 30, "alignment": "MiddleCenter"}]}]}
      ]})");
    std::string error;
    GameObject* proto = _world->Assets().LoadTemplate("templates/prop.json", error);
    ASSERT_NE(proto, nullptr) << error;
    // The checks below read the instance and not the prototype, so each value must survive both
    // the parsing and the copying.
    GameObject* prop = Instantiate(*proto);
    auto* mr = prop->GetComponent<MeshRenderer>();
    ASSERT_NE(mr, nullptr);
    EXPECT_EQ(mr->mesh, Mesh::Primitive(PrimitiveType::Capsule));
    EXPECT_FALSE(mr->castShadows);
    ASSERT_EQ(mr->SharedMaterials().size(), 1u);
    // The FF in #FF2010 is 255 / 255, so red is 1.
    EXPECT_NEAR(mr->SharedMaterial()->GetColor().r, 1.0f, 1e-6f);
    auto* ps = prop->GetComponent<ParticleSystem>();
    EXPECT_EQ(ps->shape, ParticleShape::Sphere);
    EXPECT_FALSE(ps->IsPlaying());
    // playOnAwake is false, so nothing runs until this call. The burst sits at time 0, and the
    // first step afterwards emits its 5 particles.
    ps->Play();
    Step();
    EXPECT_EQ(ps->ParticleCount(), 5);
    // The nested "Framing" object fills the camera's framing body, which exists because "Body" is
    // ThirdPersonFollow.
    EXPECT_FLOAT_EQ(prop->GetComponent<VirtualCamera>()->GetFramingBody()->cameraDistance, 6.5f);
    auto* bar = prop->GetTransform()->Find("HUD/Bar")->GetGameObject()->GetComponent<Image>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->type, ImageType::Filled);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.25f);
    ASSERT_NE(bar->sprite, nullptr);
    EXPECT_EQ(prop->GetTransform()->Find("HUD/Label")->GetGameObject()->GetComponent<Text>()->text, "Привет");
    // Follows the onClick entry from the JSON: its "HUD/Bar" reference must resolve to this
    // instance's own bar, on which SetActive(false) is then called by name.
    bar->GetComponent<Button>()->Press();
    EXPECT_FALSE(bar->GetGameObject()->ActiveSelf());
}

TEST_F(ContentLoad, BadRenderFieldsAreClearErrors) {
    Write("templates/bad.json", R"({"name": "Bad", "components": [{"type": "MeshRenderer", "mesh": "teapot"}]})");
    std::string error;
    EXPECT_EQ(_world->Assets().LoadTemplate("templates/bad.json", error), nullptr);
    // The message must quote the bad value so that a content author can find it. `error` is reused
    // for three loads, but each check looks for a different word, so text left by an earlier load
    // cannot satisfy a later one.
    EXPECT_NE(error.find("teapot"), std::string::npos) << error;
    Write("materials/broken.json", R"({"type": "Material", "shader": "Glass"})");
    EXPECT_EQ(_world->Assets().Load<Material>("materials/broken.json", error), nullptr);
    EXPECT_NE(error.find("Glass"), std::string::npos) << error;
    // Here the value has the wrong type, an array holding a bool, and the message must name the
    // property.
    Write("materials/badprop.json",
          R"({"type": "Material", "shader": "Standard", "properties": {"_Smoothness": [true]}})");
    EXPECT_EQ(_world->Assets().Load<Material>("materials/badprop.json", error), nullptr);
    EXPECT_NE(error.find("_Smoothness"), std::string::npos) << error;
}

TEST_F(ContentLoad, WorldSpaceCanvasIsHitThroughItsEventCamera) {
    Screen::SetSize(800, 600);
    GameObject* camGo = GetWorld().CreateObject("Main Camera");
    camGo->SetTag("MainCamera");
    // Five units in front of the sign and facing +Z, so the middle of the 800 x 600 screen, (400,
    // 300), looks straight at the origin.
    camGo->GetTransform()->SetPosition({0, 0, -5});
    camGo->AddComponent<Camera>();
    GameObject* cgo = GetWorld().CreateObject("Sign");
    auto* canvas = cgo->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::WorldSpace;
    cgo->AddComponent<GraphicRaycaster>();
    // The canvas object already has a RectTransform by now, so it is fetched and not added. In
    // world space its size is in world units: 2 wide and 1 high.
    cgo->GetComponent<RectTransform>()->sizeDelta = {2, 1};
    GameObject* panel = GetWorld().CreateObject("Panel", cgo->GetTransform());
    panel->AddComponent<RectTransform>()->sizeDelta = {1, 1};
    panel->AddComponent<Image>();
    PointerEventData e;
    std::vector<RaycastResult> hits;
    e.position = {400, 300};
    _world->Get<UISystem>()->RaycastAll(e, hits);
    // Only the panel carries an Image; the canvas itself must not show up as a second hit.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject, panel);
    hits.clear();
    // Ten pixels from the right edge of the screen, where the ray passes beside the panel.
    e.position = {790, 300};
    _world->Get<UISystem>()->RaycastAll(e, hits);
    EXPECT_TRUE(hits.empty());
    // The screen size is static and outlives this world, so it is put back for later tests.
    Screen::SetSize(1280, 720);
}

TEST_F(ContentLoad, SegmentedBodyFollowsItsBones) {
    GameObject* root = GetWorld().CreateObject("Body");
    GameObject* arm = GetWorld().CreateObject("Arm", root->GetTransform());
    auto* body = root->AddComponent<SegmentedRenderer>();
    body->SetSharedMaterial(Material::Create());
    body->AddPart(root->GetTransform(), Mesh::Primitive(PrimitiveType::Box));
    body->AddPart(arm->GetTransform(), Mesh::Primitive(PrimitiveType::Sphere), {0, 0, 0}, glm::vec3(0.5f));
    arm->GetTransform()->SetLocalPosition({3, 0, 0});
    Bounds b = body->GetBounds();
    // The sphere has a radius of 0.5, scaled by 0.5 to 0.25, so with the arm at x = 3 the bounds
    // end at 3.25. The box on the root, half a unit to each side, gives the other end at -0.5.
    EXPECT_NEAR(b.Max().x, 3.25f, 1e-4f);
    EXPECT_NEAR(b.Min().x, -0.5f, 1e-4f);
    arm->GetTransform()->SetLocalPosition({0, 4, 0});
    // No step runs after the move, so the bounds must be worked out from the current bone
    // positions: 4 + 0.25 = 4.25.
    EXPECT_NEAR(body->GetBounds().Max().y, 4.25f, 1e-4f);
}

TEST_F(ContentLoad, RenderFeaturesSwitchTheirStagesOff) {
    auto* rs = _world->Get<RenderSystem>();
    // Fatal, because the lines below index the list directly.
    ASSERT_GE(rs->Features().size(), 3u);
    EXPECT_EQ(rs->Features()[1]->Name(), "ScreenEffects");
    auto* cam = GetWorld().CreateObject("Cam")->AddComponent<Camera>();
    FrameData frame;
    rs->BuildFrame(*cam, frame);
    EXPECT_TRUE(frame.screenEffectsEnabled);
    rs->Features()[1]->SetActive(false);
    rs->FindFeature("Decals")->SetActive(false);
    // The same FrameData is filled again, so BuildFrame must overwrite the flags left from the
    // first build. Outlines were not switched off and must stay on.
    rs->BuildFrame(*cam, frame);
    EXPECT_FALSE(frame.screenEffectsEnabled);
    EXPECT_FALSE(frame.decalsEnabled);
    EXPECT_TRUE(frame.outlinesEnabled);
    // Bloom settings travel with the frame.
    rs->postProcess->bloomSoftThreshold = 2.0f;
    rs->postProcess->bloomEnabled = false;
    rs->BuildFrame(*cam, frame);
    // The threshold is copied even though bloom is off; the switch and the settings travel
    // independently.
    EXPECT_FLOAT_EQ(frame.post.bloomSoftThreshold, 2.0f);
    EXPECT_FALSE(frame.post.bloomEnabled);
}

TEST_F(ContentLoad, SceneLightingAndImmediateDrawsReachTheFrame) {
    auto* rs = _world->Get<RenderSystem>();
    Write("templates/look.json", R"({"name": "Look", "components": [{"type": "SceneLighting",
        "settings": {"fog": false, "ambientIntensity": 0.5, "skyZenith": [0.1, 0.2, 0.9]}}]})");
    std::string error;
    GameObject* proto = _world->Assets().LoadTemplate("templates/look.json", error);
    ASSERT_NE(proto, nullptr) << error;
    Instantiate(*proto);
    // Instantiating the component is enough to change the render system's settings; no step is
    // needed.
    EXPECT_FALSE(rs->settings.fog);
    EXPECT_FLOAT_EQ(rs->settings.ambientIntensity, 0.5f);
    EXPECT_FLOAT_EQ(rs->settings.shadowDistance, RenderSettings().shadowDistance);  // unset fields keep defaults

    auto* cam = GetWorld().CreateObject("Cam")->AddComponent<Camera>();
    // Placed 5 units along +Z from the origin, where the default camera looks, so it is in view.
    rs->DrawMesh(Mesh::Primitive(PrimitiveType::Sphere), glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 5)),
                 Material::Create());
    FrameData frame;
    rs->BuildFrame(*cam, frame);
    // Building a frame does not use up the queued draw; only the step below does.
    EXPECT_EQ(frame.opaque.size(), 1u);
    Step();  // drawn (or skipped headless) once, then gone
    rs->BuildFrame(*cam, frame);
    EXPECT_TRUE(frame.opaque.empty());
}

TEST_F(ContentLoad, FontPrewarmsTheCharactersContentUses) {
    auto font = Font::Default();
    // The label mixes Chinese and Cyrillic, and fewer than two faces means the system fonts needed
    // for it are not installed, so the test is skipped and not failed.
    if (font->FaceCount() < 2) GTEST_SKIP() << "system fonts missing (fonts-dejavu-core, fonts-wqy-microhei)";
    Write("templates/sign.json", R"({"name": "Sign", "label": "入口 Вход"})");
    EXPECT_GE(font->PrewarmContent(), 0);
    // These are 入, 口 and the capital В of the label written above.
    for (uint32_t cp : {0x5165u, 0x53E3u, 0x0412u}) EXPECT_TRUE(font->GetGlyph(cp).found);
}

}  // namespace
