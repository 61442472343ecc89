// Pixels of small scenes: sky, lit ground, a box; the dissolve cut-off; an icon render on a
// transparent clear.
#include "render/RenderFixture.h"

#include "engine/render/gl/GLDevice.h"

using namespace Engine;

namespace {

// The helpers return plain pointers into the fixture's world. They are good until TearDown resets
// that world, and nothing here deletes them.
class SceneRender : public Testing::RenderFixture {
protected:
    // The position is set before LookAt, which turns the camera from where it stands at that
    // moment. The tag lets a test fetch the camera again through Camera::Main.
    Camera* MakeCamera(const glm::vec3& pos, const glm::vec3& lookAt) {
        GameObject* go = GetWorld().CreateObject("Main Camera");
        go->SetTag("MainCamera");
        go->GetTransform()->SetPosition(pos);
        go->GetTransform()->LookAt(lookAt);
        Camera* cam = go->AddComponent<Camera>();
        cam->fieldOfView = 50.0f;
        return cam;
    }
    Light* MakeSun() {
        GameObject* go = GetWorld().CreateObject("Sun");
        go->GetTransform()->SetRotation(Math::Euler(40.0f, 120.0f, 0.0f));
        Light* l = go->AddComponent<Light>();
        l->intensity = 1.4f;
        return l;
    }
    // The material is set as shared, so one passed to several meshes stays common to them until a
    // renderer's GetMaterial makes a copy.
    MeshRenderer* MakeMesh(const char* name, PrimitiveType type, std::shared_ptr<Material> mat, const glm::vec3& pos,
                           const glm::vec3& scale = glm::vec3(1.0f)) {
        GameObject* go = GetWorld().CreateObject(name);
        go->GetTransform()->SetPosition(pos);
        go->GetTransform()->SetLocalScale(scale);
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->mesh = Mesh::Primitive(type);
        mr->SetSharedMaterial(std::move(mat));
        return mr;
    }
    static std::shared_ptr<Material> Colored(const char* shader, const Color& c) {
        auto m = Material::Create(shader);
        m->SetColor(c);
        return m;
    }
};

// The box sits at the point the camera looks at, with ground below it and sky above, so fixed
// pixels can stand for the three. The checks compare channels with a margin instead of exact
// colours, which leaves room for changes in lighting.
TEST_F(SceneRender, SkyGroundAndBoxShowTheirColoursInKnownRegions) {
    MakeCamera({0, 2.0f, -6.0f}, {0, 0.5f, 0});
    MakeSun();
    MakeMesh("Ground", PrimitiveType::Plane, Colored("Standard", Color(0.25f, 0.55f, 0.2f)), {0, 0, 0}, {4, 1, 4});
    MakeMesh("Box", PrimitiveType::Box, Colored("Standard", Color(0.8f, 0.08f, 0.05f)), {0, 0.5f, 0});
    Texture shot = Capture();
    Save(shot, "scene");
    // Sky at the top: blue dominates.
    Rgba sky = At(shot, Width / 2, Height - 4);
    EXPECT_GT(sky.b, sky.r + 30);
    EXPECT_GT(sky.b, 120);
    // Ground near the bottom: green dominates and it is lit, not black.
    Rgba ground = At(shot, Width / 2, 12);
    EXPECT_GT(ground.g, ground.r + 20);
    EXPECT_GT(ground.g, ground.b + 20);
    EXPECT_GT(ground.g, 60);
    // The box in the middle: red.
    Rgba box = At(shot, Width / 2, Height / 2 - 10);
    EXPECT_GT(box.r, box.g + 60);
    EXPECT_GT(box.r, box.b + 60);
    EXPECT_GT(_render->Stats().drawCalls, 0);
}

TEST_F(SceneRender, DissolveOfOneHidesTheRendererAndZeroShowsIt) {
    Camera* cam = MakeCamera({0, 0.5f, -4.0f}, {0, 0.5f, 0});
    // A black background makes a vanished box measurable: the pixel behind it is then close to
    // zero in the three colour channels. With a sky there, the darkness check would fail.
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 0, 0, 1);
    MakeSun();
    auto mat = Colored("Dissolve", Color(0.9f, 0.9f, 0.9f));
    MeshRenderer* box = MakeMesh("Box", PrimitiveType::Box, mat, {0, 0.5f, 0});
    // This call makes the box's own copy of the material. The later change to 1 goes to the same
    // copy, which is why mat still reads 0 at the end.
    box->GetMaterial()->SetFloat("_Dissolve", 0.0f);
    Rgba shown = At(Capture(), Width / 2, Height / 2);
    EXPECT_GT(shown.r, 80);
    box->GetMaterial()->SetFloat("_Dissolve", 1.0f);
    Texture shot = Capture();
    Save(shot, "dissolved");
    Rgba hidden = At(shot, Width / 2, Height / 2);
    EXPECT_LT(hidden.r + hidden.g + hidden.b, 12);
    // The renderer's own copy changed, not the shared material.
    EXPECT_FLOAT_EQ(mat->GetFloat("_Dissolve"), 0.0f);
}

TEST_F(SceneRender, ADissolvedBodyLeavesNoShadow) {
    MakeCamera({0, 6.0f, -4.0f}, {0, 0, 0.5f});
    GameObject* sun = GetWorld().CreateObject("Sun");
    // A sun pitched at 80 degrees moves a shadow along z by height / tan(80). For the box centre
    // at height 2 that is 2 / 5.67 = 0.35, the z of both sample points. The box is 1.5 wide, so
    // its shadow reaches x = 0.75 and the open point at x = 2.2 lies outside it.
    sun->GetTransform()->SetRotation(Math::Euler(80.0f, 0.0f, 0.0f));
    sun->AddComponent<Light>()->intensity = 1.4f;
    MakeMesh("Ground", PrimitiveType::Plane, Colored("Standard", Color(0.6f, 0.6f, 0.6f)), {0, 0, 0}, {3, 1, 3});
    MeshRenderer* box = MakeMesh("Box", PrimitiveType::Box, Colored("Dissolve", Color(0.8f, 0.2f, 0.2f)), {0, 2.0f, 0},
                                 glm::vec3(1.5f));
    Camera* cam = Camera::Main(GetWorld());
    // Finds the pixel that shows a world point. It hands the screen position straight to At, so
    // both must count from the bottom-left corner. One channel is enough, as the ground is grey.
    auto groundAt = [&](const Texture& t, glm::vec3 p) {
        glm::vec3 s = cam->WorldToScreenPoint(p);
        return At(t, static_cast<int>(s.x), static_cast<int>(s.y)).g;
    };
    const glm::vec3 shadowed(0, 0, 0.35f), open(2.2f, 0, 0.35f);
    Texture before = Capture();
    EXPECT_LT(groundAt(before, shadowed) + 25, groundAt(before, open));
    box->GetMaterial()->SetFloat("_Dissolve", 1.0f);
    Texture after = Capture();
    Save(after, "dissolved-shadow");
    // With the box dissolved the two points must match to within 8 levels, which fails if it is
    // still drawn into the shadows.
    EXPECT_NEAR(groundAt(after, shadowed), groundAt(after, open), 8);
}

TEST_F(SceneRender, IconOnTransparentClearHasOpaqueObjectAndClearCorners) {
    MakeSun();
    MakeMesh("Prop", PrimitiveType::Sphere, Colored("Standard", Color(0.9f, 0.6f, 0.1f)), {0, 0, 0});
    GameObject* camGo = GetWorld().CreateObject("Icon Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    // The size is half the view's height, so the square target shows 1.5 units each way. Its
    // corners lie about 1.06 from the centre, outside the sphere, and keep the clear colour with
    // its zero alpha.
    cam->orthographicSize = 0.75f;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 0, 0, 0);
    cam->targetTexture = std::make_shared<RenderTexture>(256, 256, 24);
    camGo->GetTransform()->SetPosition({0, 0, -3});
    cam->SetEnabled(false);  // icons render on demand only
    // Render is called directly and works although the camera is disabled. A false result ends the
    // test before the target is read.
    ASSERT_TRUE(cam->Render());
    Texture icon(1, 1);
    ASSERT_TRUE(cam->targetTexture->ReadPixels(GetWorld(), icon));
    // The texture started as 1 by 1, so reading back must also have resized it to the target.
    ASSERT_EQ(icon.Width(), 256);
    ASSERT_EQ(icon.Height(), 256);
    Save(icon, "icon");
    EXPECT_EQ(At(icon, 128, 128).a, 255);
    EXPECT_GT(At(icon, 128, 128).r, 60);
    for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}})
        EXPECT_EQ(At(icon, x, y).a, 0) << x << "," << y;
    // The one-call path gives separate, equal sprites and leaves the camera's target alone.
    auto first = cam->RenderToSprite(256, 256);
    auto second = cam->RenderToSprite(256, 256);
    ASSERT_NE(first->texture, second->texture);
    EXPECT_EQ(first->texture->Pixels(), second->texture->Pixels());
    EXPECT_EQ(first->pivot, glm::vec2(0.5f));
    // Alpha is the lowest byte of the packed pixel, hence the mask.
    EXPECT_EQ(first->texture->GetPixelRGBA(128, 128) & 0xFF, 0xFFu);
    EXPECT_EQ(first->texture->GetPixelRGBA(0, 0) & 0xFF, 0u);
    EXPECT_EQ(cam->targetTexture->Width(), 256);
}

}  // namespace

namespace {

class WindowRender : public Testing::RenderFixture {};

TEST_F(WindowRender, ResizeUpdatesTheScreenAndTheNextFrameFillsIt) {
    Window* w = _render->GetWindow();
    ASSERT_NE(w, nullptr);
    int resized = 0;
    w->OnResized.Add([&](int, int) { ++resized; });
    w->SetSize(400, 300);
    // No frame has been stepped since the resize, so the window's events are polled by hand before
    // the sizes are checked. The handler may run more than once for one resize, so the count below
    // is a lower bound.
    w->PollEvents();
    EXPECT_EQ(w->Width(), 400);
    EXPECT_EQ(Screen::Width(), 400);
    EXPECT_EQ(Screen::Height(), 300);
    EXPECT_GE(resized, 1);
    GetWorld().CreateObject("Cam")->AddComponent<Camera>();
    // Capture starts from a 1 by 1 texture, so the size read back is that of the frame. The corner
    // pixel (399, 299) lies outside the former 320 by 240 picture and would miss the sky if
    // drawing still used the old area.
    Texture shot = Capture();
    EXPECT_EQ(shot.Width(), 400);
    EXPECT_EQ(shot.Height(), 300);
    // The sky fills the whole picture up to its corners.
    EXPECT_GT(At(shot, 399, 299).b, 100);
    w->SetVSync(false);
    EXPECT_FALSE(w->Vsync());
    w->SetSize(Width, Height);
}

}  // namespace

namespace {

// A CPU rasterizer's anisotropic sampling has no cost bound: one face seen almost edge-on
// by the follow camera made a frame take seconds, so those renderers must sample without it.
TEST(RenderAnisotropy, CpuRasterizersGetNoneAndGpusAtMostFour) {
    // The software renderer is recognised by a word inside its name, whatever stands around it.
    // The result 1 means plain sampling, even though 16 is offered.
    EXPECT_EQ(TextureAnisotropyFor("llvmpipe (LLVM 15.0.6, 256 bits)", 16.0f), 1.0f);
    EXPECT_EQ(TextureAnisotropyFor("softpipe", 16.0f), 1.0f);
    EXPECT_EQ(TextureAnisotropyFor("Software Rasterizer swrast", 16.0f), 1.0f);
    // Other renderers get the offered maximum, capped at 4 and never below 1: 16 becomes 4, 2
    // stays 2 and 0 becomes 1.
    EXPECT_EQ(TextureAnisotropyFor("Some GPU", 16.0f), 4.0f);
    EXPECT_EQ(TextureAnisotropyFor("Some GPU", 2.0f), 2.0f);
    EXPECT_EQ(TextureAnisotropyFor("Some GPU", 0.0f), 1.0f);  // no extension
}

class DeviceRender : public Testing::RenderFixture {};

TEST_F(DeviceRender, TheLiveDeviceAppliesTheAnisotropyOfItsRenderer) {
    const IGraphicsDevice* device = _render->Device();
    ASSERT_NE(device, nullptr);
    const std::string description = device->Description();
    // The renderer's name is what follows the first " on " in the description; adding 4 skips
    // those four characters.
    const std::string renderer = description.substr(description.find(" on ") + 4);
    // Applying the rule to a value it already produced must change nothing: 4 stays 4 on a GPU. A
    // device that used 8 there would get 4 back and fail, as would one using 4 on a software
    // renderer.
    EXPECT_EQ(device->TextureAnisotropy(), TextureAnisotropyFor(renderer, device->TextureAnisotropy()));
    if (renderer.find("llvmpipe") != std::string::npos) {
        EXPECT_EQ(device->TextureAnisotropy(), 1.0f);
    }
}

}  // namespace
