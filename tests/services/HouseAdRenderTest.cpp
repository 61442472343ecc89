#include <gtest/gtest.h>

#include "engine/services/Localization.h"
#include "engine/services/UiAdPresenter.h"
#include "render/RenderFixture.h"

using namespace Engine;

namespace {

class HouseAdRender : public Testing::RenderFixture {
protected:
    void TearDown() override {
        Localization::ResetForTests();
        RenderFixture::TearDown();
    }
};

}  // namespace

// The overlay really reaches the screen: a dark backdrop over everything, the bluish card in
// the middle and the red close button under it.
TEST_F(HouseAdRender, TheHouseAdCoversTheScreen) {
    Localization::Read();
    Localization::SetCurrentLanguage("en");
    UiAdPresenter presenter(GetWorld());
    AdPresentation ad;
    ad.type = AdType::Rewarded;
    ad.network = "HouseAds";
    ad.duration = 15.0f;
    presenter.Present(ad, {});
    _world->StepFrames(3, 1.0f / 60.0f);
    const Texture shot = Capture();
    Save(shot, "house-ad");

    const Rgba corner = At(shot, 4, 4);
    EXPECT_LT(corner.r + corner.g + corner.b, 60) << "backdrop";
    const Rgba card = At(shot, Width / 2 - 90, Height / 2 + 30);
    EXPECT_GT(card.b, card.r) << "card";
    EXPECT_GT(card.r + card.g + card.b, corner.r + corner.g + corner.b);
    // The close button sits in the lower part of the card, centred.
    int red = 0;
    for (int y = 0; y < Height / 2; ++y) {
        const Rgba p = At(shot, Width / 2 + 18, y);
        red += p.r > 150 && p.g < 120 && p.b < 120;
    }
    EXPECT_GT(red, 0) << "close button";
}
