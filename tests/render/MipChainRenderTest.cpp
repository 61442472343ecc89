// A texture seen from far enough that each pixel covers dozens of its texels shows its mipmaps:
// a fine black and white checker comes out as the mean light of the two (sRGB 188), the same as
// a plain texture of that grey, whether the GL made the chain or, on a CPU rasterizer, the
// device did.
#include "render/RenderFixture.h"

using namespace Engine;

namespace {

class MipChainRender : public Testing::RenderFixture {
protected:
    // A texture of `size` texels a side: a one-texel checker of `a` and `b` (encoded bytes).
    static std::shared_ptr<Texture> Checker(int size, uint8_t a, uint8_t b) {
        auto tex = std::make_shared<Texture>(size, size);
        std::vector<uint8_t>& px = tex->Pixels();
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const uint8_t v = ((x + y) & 1) ? a : b;
                uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
                p[0] = p[1] = p[2] = v;
                p[3] = 255;
            }
        tex->Apply();
        return tex;
    }

    // The grey in the middle of a box face that repeats the texture 32 times across.
    int GreyOf(std::shared_ptr<Texture> tex) {
        if (_box) GetWorld().DestroyImmediate(_box);
        if (!_camera) {
            GameObject* go = GetWorld().CreateObject("Main Camera");
            go->SetTag("MainCamera");
            go->GetTransform()->SetPosition({0, 0, -4});
            go->GetTransform()->LookAt({0, 0, 0});
            Camera* cam = go->AddComponent<Camera>();
            cam->clearFlags = CameraClearFlags::SolidColor;
            cam->backgroundColor = Color(0, 0, 0, 1);
            _camera = go;
        }
        _box = GetWorld().CreateObject("Box");
        auto* mr = _box->AddComponent<MeshRenderer>();
        mr->mesh = Mesh::Primitive(PrimitiveType::Box);
        auto mat = Material::Create("Unlit");
        mat->SetMainTexture(std::move(tex));
        mat->SetTextureScale("_MainTex", {32, 32});
        mr->SetSharedMaterial(mat);
        const Rgba px = At(Capture(), Width / 2, Height / 2);
        EXPECT_EQ(px.r, px.g);
        return px.g;
    }

    GameObject* _camera = nullptr;
    GameObject* _box = nullptr;
};

TEST_F(MipChainRender, AFarCheckerShowsTheMeanLightOfItsTexels) {
    const int checker = GreyOf(Checker(64, 0, 255));
    const int meanLight = GreyOf(Checker(64, 188, 188));
    const int meanCode = GreyOf(Checker(64, 128, 128));
    EXPECT_NEAR(checker, meanLight, 6) << "the levels average light, not the sRGB codes";
    EXPECT_GT(std::abs(checker - meanCode), 30);
    // Sizes that do not halve evenly reach a 1x1 level too (an incomplete chain draws black).
    const int odd = GreyOf(Checker(50, 0, 255));
    EXPECT_NEAR(odd, meanLight, 12);
}

}  // namespace
