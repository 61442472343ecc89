// A showcase scene drawn by the GL backend: beams, particles, a decal, an outline, the
// placement preview and a HUD with CJK text and a half-filled bar. Checks the pixels each
// effect is responsible for and writes the picture to out/render/showcase.png.
#include "engine/ui/UI.h"
#include "render/RenderFixture.h"

using namespace Engine;

namespace {

class EffectsRender : public Testing::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before the scene is built.
        if (IsSkipped()) return;
        GameObject* camGo = GetWorld().CreateObject("Main Camera");
        camGo->SetTag("MainCamera");
        camGo->GetTransform()->SetPosition({0, 2.2f, -6.5f});
        camGo->GetTransform()->LookAt({0, 0.8f, 0});
        _camera = camGo->AddComponent<Camera>();
        GameObject* sun = GetWorld().CreateObject("Sun");
        sun->GetTransform()->SetRotation(Math::Euler(42, 140, 0));
        sun->AddComponent<Light>()->intensity = 1.4f;
        _ground = Mesh("Ground", PrimitiveType::Plane, GetWorld().Assets().Load<Material>("materials/ground.json"),
                       {0, 0, 0}, {3, 1, 3});
    }
    MeshRenderer* Mesh(const char* name, PrimitiveType type, std::shared_ptr<Material> mat, glm::vec3 pos,
                       glm::vec3 scale = glm::vec3(1)) {
        GameObject* go = GetWorld().CreateObject(name);
        go->GetTransform()->SetPosition(pos);
        go->GetTransform()->SetLocalScale(scale);
        auto* mr = go->AddComponent<MeshRenderer>();
        // The method shares its name with the Mesh class. A name in front of :: is looked up among
        // types and namespaces only, so this still reaches the class.
        mr->mesh = Mesh::Primitive(type);
        mr->SetSharedMaterial(std::move(mat));
        return mr;
    }
    // Pixels count from the bottom left, as they do for At. The casts drop the fraction, which is
    // one reason why the checks on thin shapes search a few pixels around the point.
    glm::ivec2 ScreenOf(glm::vec3 world) const {
        glm::vec3 s = _camera->WorldToScreenPoint(world);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
    Camera* _camera = nullptr;
    MeshRenderer* _ground = nullptr;
};

TEST_F(EffectsRender, ShowcaseEffectsAppearWhereTheyAreDrawn) {
    auto solid = Material::Create("Standard");
    solid->SetColor(Color(0.75f, 0.75f, 0.78f));
    MeshRenderer* crate = Mesh("Crate", PrimitiveType::Box, solid, {-1.6f, 0.5f, 0.5f});
    Mesh("Ball", PrimitiveType::Sphere, solid, {1.5f, 0.5f, 0.8f});
    Mesh("Preview", PrimitiveType::Capsule, GetWorld().Assets().Load<Material>("materials/preview.json"),
         {0.1f, 1.0f, 1.8f}, {0.6f, 0.5f, 0.6f});

    auto* outline = GetWorld().CreateObject("Outline")->AddComponent<Outlinable>();
    outline->outlineColor = Color(1.0f, 0.7f, 0.0f);
    outline->width = 0.06f;
    // The outline lives on its own object and affects only the renderers added as targets, so the
    // ball in the same material stays without one.
    outline->AddTarget(crate);

    GameObject* laserGo = GetWorld().CreateObject("Laser");
    auto* laser = laserGo->AddComponent<LineRenderer>();
    laser->SetSharedMaterial(GetWorld().Assets().Load<Material>("materials/laser.json"));
    laser->startWidth = laser->endWidth = 0.08f;
    const glm::vec3 beam[] = {{-2.5f, 1.6f, -1.0f}, {2.5f, 1.6f, 2.0f}};
    laser->SetPositions(beam);
    laser->GetMaterial()->SetTextureScale("_MainTex", {6, 1});
    laser->GetMaterial()->SetTextureScale("_Noise", {2, 1});

    GameObject* sparksGo = GetWorld().CreateObject("Sparks");
    sparksGo->GetTransform()->SetPosition({1.5f, 1.1f, 0.8f});
    // Turns the emitter's local +Z to point straight up.
    sparksGo->GetTransform()->SetRotation(Math::Euler(-90, 0, 0));
    auto* sparks = sparksGo->AddComponent<ParticleSystem>();
    sparks->SetSharedMaterial(GetWorld().Assets().Load<Material>("materials/spark-particle.json"));
    sparks->looping = true;
    sparks->rateOverTime = 120.0f;
    sparks->startSpeed = {1.0f, 2.5f};
    sparks->gravityModifier = 0.4f;
    sparks->startSize = {0.05f, 0.1f};
    sparks->velocityStretch = 0.05f;

    GameObject* decalGo = GetWorld().CreateObject("Scorch");
    auto* decal = decalGo->AddComponent<DecalProjector>();
    decal->SetSharedMaterial(GetWorld().Assets().Load<Material>("materials/scorch-decal.json"));
    decal->size = {1.2f, 1.2f, 0.3f};
    // Takes a point on the ground and the surface normal there, and sets the projector's position
    // and direction from them.
    decal->PlaceOnSurface({0.0f, 0.0f, -1.2f}, {0, 1, 0});

    // HUD.
    GameObject* canvasGo = GetWorld().CreateObject("HUD");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    // The pixel checks below use canvas units directly as pixel offsets, so this size and the
    // captured picture's size have to agree.
    canvas->referenceResolution = {320, 240};
    GameObject* barBack = GetWorld().CreateObject("Bar Back", canvasGo->GetTransform());
    auto* backRt = barBack->AddComponent<RectTransform>();
    backRt->anchorMin = backRt->anchorMax = {0.5f, 1.0f};
    backRt->sizeDelta = {200, 12};
    backRt->SetAnchoredPosition({0, -20});
    barBack->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
    GameObject* bar = GetWorld().CreateObject("Bar", barBack->GetTransform());
    auto* barRt = bar->AddComponent<RectTransform>();
    // Anchored to all four corners with no extra size, so the fill always covers the backing
    // exactly and needs no measurements of its own.
    barRt->anchorMin = {0, 0};
    barRt->anchorMax = {1, 1};
    barRt->sizeDelta = {0, 0};
    auto* fill = bar->AddComponent<Image>();
    fill->color = Color(0.9f, 0.1f, 0.05f);
    fill->type = ImageType::Filled;
    fill->fillAmount = 0.5f;
    GameObject* label = GetWorld().CreateObject("Timer", canvasGo->GetTransform());
    auto* labelRt = label->AddComponent<RectTransform>();
    labelRt->anchorMin = labelRt->anchorMax = {0.5f, 1.0f};
    labelRt->sizeDelta = {300, 30};
    labelRt->SetAnchoredPosition({0, -45});
    auto* text = label->AddComponent<Text>();
    text->text = "战斗倒计时：00:29";
    text->fontSize = 22;
    text->alignment = TextAnchor::MiddleCenter;
    text->outline = 1.0f;

    _world->StepFrames(20, 1.0f / 60.0f);
    Texture shot = Capture();
    // Saved before the checks, so the picture is there to look at when one of them fails.
    Save(shot, "showcase");

    // The bar: left half red, right half the dark backing.
    Rgba filled = At(shot, Width / 2 - 50, Height - 20);
    Rgba empty = At(shot, Width / 2 + 50, Height - 20);
    EXPECT_GT(filled.r, filled.g + 80);
    // The backing is half-transparent and lets some of the scene through, so the limit is 120 and
    // not close to 0.
    EXPECT_LT(empty.r, 120);
    // The text: bright ink somewhere in its line.
    int ink = 0;
    // The label is centred 45 below the top, and the 20 rows searched lie around that line. Of the
    // 220 x 20 = 4400 pixels, more than 40 must be bright, which allows for thin strokes without
    // depending on exact glyph shapes.
    for (int x = Width / 2 - 110; x < Width / 2 + 110; ++x)
        for (int y = Height - 55; y < Height - 35; ++y) ink += At(shot, x, y).g > 200;
    EXPECT_GT(ink, 40);
    // The laser: a bright red line across the picture.
    glm::ivec2 mid = ScreenOf((beam[0] + beam[1]) * 0.5f);
    int hot = 0;
    // The beam is thin, so seven rows around its projected midpoint are tried and one hot pixel is
    // enough.
    for (int dy = -3; dy <= 3; ++dy) hot += At(shot, mid.x, mid.y + dy).r > 200;
    EXPECT_GT(hot, 0);
    // The outline: orange just outside the crate's silhouette (its left edge at mid height).
    glm::ivec2 edge = ScreenOf({-2.1f, 0.5f, 0.0f});
    int orange = 0;
    for (int dx = -8; dx <= 2; ++dx) {
        Rgba p = At(shot, edge.x + dx, edge.y);
        // The low blue limit tells the outline's orange from the crate's light grey, whose three
        // channels are nearly equal.
        orange += p.r > 180 && p.g > 90 && p.b < 90;
    }
    EXPECT_GT(orange, 0);
    // The decal darkens the ground where it lies.
    glm::ivec2 scorch = ScreenOf({0.0f, 0.0f, -1.2f});
    // The decal is 1.2 across and ends near z = -1.8, so z = -3 is plain ground. Comparing two
    // spots of the same material avoids fixing an absolute brightness.
    glm::ivec2 bare = ScreenOf({0.0f, 0.0f, -3.0f});
    EXPECT_LT(At(shot, scorch.x, scorch.y).g + 30, At(shot, bare.x, bare.y).g);
    // 20 frames at 1/60 s are a third of a second, which at 120 per second gives about 40 sparks;
    // the limit of 10 leaves room for those that have already died.
    EXPECT_GT(sparks->ParticleCount(), 10);
}

}  // namespace
