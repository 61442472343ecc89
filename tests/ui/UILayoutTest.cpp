// Canvas scaling, anchors, fill drawing and text glyphs.
#include "engine/render/Font.h"
#include "ui/UITestSupport.h"

using namespace Engine;

namespace {

// Each test starts on the 1920x1080 screen set by UIWorld, where one canvas unit is one pixel.
// Expected pixel values below can be read straight from positions and sizes until a test changes
// the screen.
class UILayout : public Testing::UIWorld {};

TEST_F(UILayout, CanvasScalesFromTheReferenceResolution) {
    struct Case {
        int w, h;
        float match, scale;
    };
    // The expected scale comes from w / 1920 and h / 1080. For 2400x1080, match 1 takes the height
    // ratio, 1080 / 1080 = 1, and match 0 takes the width ratio, 2400 / 1920 = 1.25. The 0.5 cases
    // are all 16:9, where both ratios agree, so they do not depend on how unequal ratios are
    // blended.
    for (Case c : {Case{1920, 1080, 0.5f, 1.0f}, Case{960, 540, 0.5f, 0.5f}, Case{2400, 1080, 1.0f, 1.0f},
                   Case{2400, 1080, 0.0f, 1.25f}, Case{1280, 720, 0.5f, 2.0f / 3.0f}}) {
        Screen::SetSize(c.w, c.h);
        _canvas->matchWidthOrHeight = c.match;
        _canvas->UpdateLayout();
        EXPECT_NEAR(_canvas->ScaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
    }
}

TEST_F(UILayout, AnchoredElementsFollowTheScreenCorner) {
    Image* img = Element("Corner", {-50, -50}, {100, 100});
    RectTransform* rt = img->GetRectTransform();
    // With both anchors at the top right, the offset of -50 counts from that corner. A 100 unit
    // square centred there ends exactly on the corner and starts 100 units before it. At 960x540
    // the scale is 0.5, so its lower left corner is at (910, 490).
    rt->anchorMin = rt->anchorMax = glm::vec2(1.0f);
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{960, 540}}) {
        Screen::SetSize(w, h);
        _canvas->UpdateLayout();
        const float s = _canvas->ScaleFactor();
        glm::vec3 corners[4];
        rt->GetWorldCorners(corners);
        EXPECT_NEAR(corners[2].x, w - 0.0f * s, 0.01f);
        EXPECT_NEAR(corners[2].y, h - 0.0f * s, 0.01f);
        EXPECT_NEAR(corners[0].x, w - 100.0f * s, 0.01f);
        EXPECT_NEAR(corners[0].y, h - 100.0f * s, 0.01f);
    }
    // A stretched element fills its parent whatever the screen.
    Image* full = Element("Full", {0, 0}, {0, 0});
    // With anchors spread from 0 to 1, the size of zero is what is added to the parent's size, so
    // the element matches the canvas. The screen is still 960x540 from the last pass of the loop,
    // hence the expected far corner.
    full->GetRectTransform()->anchorMin = glm::vec2(0.0f);
    full->GetRectTransform()->anchorMax = glm::vec2(1.0f);
    _canvas->UpdateLayout();
    glm::vec3 fc[4];
    full->GetRectTransform()->GetWorldCorners(fc);
    EXPECT_NEAR(fc[0].x, 0.0f, 0.01f);
    EXPECT_NEAR(fc[2].x, 960.0f, 0.01f);
    EXPECT_NEAR(fc[2].y, 540.0f, 0.01f);
}

TEST_F(UILayout, MovingTheTransformMovesTheAnchoredPosition) {
    Image* knob = Element("Knob", {0, 0}, {50, 50});
    _canvas->UpdateLayout();
    // The knob sits at the screen centre (960, 540), so a move to (1000, 600) has to come back as
    // an anchored position of (40, 60). The second layout must adopt the moved transform, not put
    // the knob back at its old anchored position.
    knob->GetTransform()->SetPosition({1000.0f, 600.0f, 0.0f});
    _canvas->UpdateLayout();
    EXPECT_NEAR(knob->GetRectTransform()->AnchoredPosition().x, 40.0f, 1e-3f);
    EXPECT_NEAR(knob->GetRectTransform()->AnchoredPosition().y, 60.0f, 1e-3f);
    EXPECT_NEAR(knob->GetTransform()->Position().x, 1000.0f, 1e-3f);
}

// A panel that grows moves what is anchored to its corner, three levels down, at the next layout:
// each level is laid out in the rectangle just computed for its parent.
TEST_F(UILayout, ElementsFollowTheirParentsSizeDownTheTree) {
    Image* panel = Element("Panel", {0, 0}, {200, 100});
    Image* strip = Element("Strip", {0, 0}, {0, 20}, panel->GetTransform());
    strip->GetRectTransform()->anchorMin = {0, 1};  // stretched along the panel's top edge
    strip->GetRectTransform()->anchorMax = {1, 1};
    // The badge is 10 wide and centred 5 left of the strip's right end, so its right edge
    // coincides with the panel's for any width.
    Image* badge = Element("Badge", {-5, 0}, {10, 10}, strip->GetTransform());
    badge->GetRectTransform()->anchorMin = badge->GetRectTransform()->anchorMax = {1, 0.5f};  // its right end
    // The width both grows and shrinks, with a single layout for each value, so a level that used
    // its parent's previous rectangle would be off by the difference.
    for (float width : {200.0f, 500.0f, 80.0f}) {
        panel->GetRectTransform()->sizeDelta = {width, 100};
        _canvas->UpdateLayout();
        glm::vec3 panelCorners[4], badgeCorners[4];
        panel->GetRectTransform()->GetWorldCorners(panelCorners);
        badge->GetRectTransform()->GetWorldCorners(badgeCorners);
        const float s = _canvas->ScaleFactor();
        // size() is in canvas units and is compared with the width directly, while the corners are
        // in screen pixels, which is why the 5 units below are multiplied by the scale.
        EXPECT_NEAR(strip->GetRectTransform()->size().x, width, 1e-3f);
        EXPECT_NEAR(badgeCorners[2].x, panelCorners[2].x, 1e-3f) << "width " << width;
        EXPECT_NEAR(badgeCorners[2].y, panelCorners[2].y + 5.0f * s, 1e-3f) << "on the strip centred on the top edge";
    }
}

// Horizontal extent of everything an image draws, in screen pixels.
std::pair<float, float> DrawnSpanX(Canvas* canvas) {
    canvas->GetWorld().Get<UISystem>()->BuildDrawLists();
    const UIDrawList& l = canvas->DrawList();
    // The bounds start inverted so that the first vertex sets both. With no vertices they come
    // back as (1e9, -1e9), so an empty drawing has to be checked on the vertex list itself.
    float mn = 1e9f, mx = -1e9f;
    for (const UIVertex& v : l.vertices) {
        mn = std::min(mn, v.position.x);
        mx = std::max(mx, v.position.x);
    }
    return {mn, mx};
}

TEST_F(UILayout, FillFractionCutsTheDrawnImage) {
    Image* bar = Element("Bar", {0, 0}, {400, 40});
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    struct Case {
        float fill;
        int origin;
        float x0, x1;
    };
    // The bar is 400 wide around x = 960, so it covers 760 to 1160. A quarter is 100 pixels, kept
    // at the side of the origin: 760 to 860 from the left, 1060 to 1160 from the right. A fill of
    // 1.7 counts as 1.
    for (Case c : {Case{0.25f, FillOrigin::Left, 760, 860}, Case{0.25f, FillOrigin::Right, 1060, 1160},
                   Case{1.7f, FillOrigin::Left, 760, 1160}}) {
        bar->fillAmount = c.fill;
        bar->fillOrigin = c.origin;
        auto [x0, x1] = DrawnSpanX(_canvas);
        EXPECT_NEAR(x0, c.x0, 0.01f) << c.fill << " origin " << c.origin;
        EXPECT_NEAR(x1, c.x1, 0.01f) << c.fill << " origin " << c.origin;
    }
    // A negative fill counts as zero, and that must emit no vertices at all rather than a
    // rectangle of no width.
    bar->fillAmount = -0.5f;
    GetWorld().Get<UISystem>()->BuildDrawLists();
    EXPECT_TRUE(_canvas->DrawList().vertices.empty());
    // Radial half from the top, clockwise: the right half of the rectangle.
    bar->fillMethod = FillMethod::Radial360;
    bar->fillOrigin = FillOrigin::RadialTop;
    bar->fillAmount = 0.5f;
    // The span also tells the direction: a counter-clockwise half would cover 760 to 960.
    auto [r0, r1] = DrawnSpanX(_canvas);
    EXPECT_NEAR(r0, 960.0f, 0.01f);
    EXPECT_NEAR(r1, 1160.0f, 0.01f);
}

TEST_F(UILayout, CjkTextLaysOutNonEmptyGlyphs) {
    auto font = Font::Default();
    if (font->FaceCount() < 2) GTEST_SKIP() << "system fonts missing (fonts-dejavu-core, fonts-wqy-microhei)";
    Text* text = Element<Text>("Timer", {0, 0}, {600, 80});
    text->text = "战斗倒计时：00:29";
    text->fontSize = 40;
    const auto& glyphs = text->Glyphs();
    // The count is by character, not by UTF-8 byte. The sixth CJK character is the fullwidth
    // colon, U+FF1A, which is distinct from the ASCII colon between the digits.
    ASSERT_EQ(glyphs.size(), 11u);  // six CJK characters, four digits and a colon
    for (uint32_t cp : {0x6218u, 0x6597u, 0x5012u, 0x8BA1u, 0x65F6u, 0xFF1Au}) EXPECT_TRUE(font->HasCharacter(cp));
    // Each CJK glyph has ink in the atlas: some texel of its rectangle is inside the outline.
    const Texture& atlas = *font->Atlas();
    for (size_t i = 0; i < 6; ++i) {
        // uv holds the minimum in x, y and the maximum in z, w as fractions of the atlas, so
        // multiplying by its width and height gives the texel range to scan.
        const glm::vec4 uv = glyphs[i].uv;
        int inside = 0;
        for (int y = static_cast<int>(uv.y * atlas.Height()); y < static_cast<int>(uv.w * atlas.Height()); ++y)
            for (int x = static_cast<int>(uv.x * atlas.Width()); x < static_cast<int>(uv.z * atlas.Width()); ++x)
                inside += atlas.Pixels()[static_cast<size_t>(y) * atlas.Width() + x] > 140;
        // The limit has to hold for the fullwidth colon too, whose ink is only two small dots.
        EXPECT_GT(inside, 20) << "glyph " << i;
        EXPECT_GT(glyphs[i].max.x - glyphs[i].min.x, 10.0f);
    }
    // Cyrillic and Latin come from the first face.
    EXPECT_TRUE(font->HasCharacter(0x0416));  // Ж
}

TEST_F(UILayout, TextWrapsAtSpacesAndBetweenCjkCharacters) {
    Text* text = Element<Text>("Wrapped", {0, 0}, {200, 400});
    text->fontSize = 30;
    text->text = "one two three four five six";
    auto& f = text->ActiveFont();
    std::vector<LaidGlyph> out;
    TextLayoutSettings s;
    s.fontSize = 30;
    // Both calls lay out the same text with the same settings and differ only in the width of the
    // box, 2000 against 200. The glyphs in out are not read; only the returned line count and size
    // matter.
    auto wide = LayoutText(f, text->text, s, {0, 0}, {2000, 400}, out);
    auto narrow = LayoutText(f, text->text, s, {0, 0}, {200, 400}, out);
    EXPECT_EQ(wide.lines, 1);
    EXPECT_GT(narrow.lines, 1);
    EXPECT_LE(narrow.size.x, 200.5f);
    // These 15 characters contain no space, so a second line is possible only if a break is
    // allowed between two of them.
    auto cjk = LayoutText(f, "战斗倒计时战斗倒计时战斗倒计时", s, {0, 0}, {200, 400}, out);
    EXPECT_GT(cjk.lines, 1);
}

}  // namespace
