// The value and timer displays: the countdown's text form, the shared-value indicators, and the
// progress bar's timings.
#include <gtest/gtest.h>

#include "engine/core/SceneLoader.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/PublicTimerDrawer.h"
#include "game/ui/ScriptableFloatIndicator.h"
#include "game/ui/ScriptableIntIndicator.h"
#include "support/TestWorld.h"

using namespace Engine;

// The number and countdown texts are checked through static Format functions, with no world. The
// progress bar needs one: a fixture builds it from JSON, sends it values and reads the fill
// amounts, the alpha and the body's scale as time runs. Its two fills move at different times, so
// the bar tests sample at moments counted from the UpdateUI call.
TEST(PublicTimerDrawerFormat, MinutesAndSecondsOrNothingWhenNoTimeIsLeft) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Part seconds are dropped, so 75.9 gives 01:15, and 0.5 gives 00:00 rather than nothing
    // because some time is left. Whole hours are dropped too: 3903 s is 1 h 5 min 3 s and reads
    // 05:03.
    for (const Case c : {Case{90, "01:30"}, Case{75.9, "01:15"}, Case{0, ""}, Case{-5, ""}, Case{0.5, "00:00"},
                         Case{3903, "05:03"}, Case{59, "00:59"}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(PublicTimerDrawer::Format(TimeSpan(c.seconds)), c.text);
    }
}

TEST(NumberText, FloatsKeepSevenDigitsAndIntsTheirSign) {
    EXPECT_EQ(ScriptableFloatIndicator::Format(0.1f), "0.1");
    // Seven significant digits round 3.14159274 to 3.141593, and a whole number such as -2 gets no
    // decimal point.
    EXPECT_EQ(ScriptableFloatIndicator::Format(3.14159274f), "3.141593");
    EXPECT_EQ(ScriptableFloatIndicator::Format(-2.0f), "-2");
    EXPECT_EQ(ScriptableIntIndicator::Format(-42), "-42");
}

namespace {

class ValueDisplaysTest : public Testing::TestWorld {
protected:
    GameObject* Build(const Json& object) {
        std::string error;
        GameObject* go = SceneLoader::BuildObject(GetWorld(), object, "value displays test", error);
        EXPECT_NE(go, nullptr) << error;
        return go;
    }

    ProgressBar* MakeBar() {
        GameObject* bar = Build(Json::parse(R"({
          "name": "Bar",
          "components": [{"type": "CanvasGroup"},
                         {"type": "ProgressBar", "_canvasGroup": {"ref": ""}, "_bar": {"ref": "Body"},
                          "_barFill": {"ref": "Body/Fill"}, "_barSubFill": {"ref": "Body/Behind"}}],
          "children": [{"name": "Body", "children": [
            {"name": "Behind", "components": [{"type": "Image"}]},
            {"name": "Fill", "components": [{"type": "Image"}]}]}]})"));
        // One frame lets the bar put itself into its hidden state before a test looks at it or
        // sends a value.
        Step();
        return bar->GetComponent<ProgressBar>();
    }
    // The path starts at the world's root, so it relies on the object name "Bar" given in MakeBar.
    float Fill(const char* name) const {
        return _world->Find(std::string("Bar/Body/") + name)->GetComponent<Image>()->fillAmount;
    }
};

}  // namespace

TEST_F(ValueDisplaysTest, TheBarBehindJumpsAndTheMainBarFollows) {
    ProgressBar* bar = MakeBar();
    EXPECT_EQ(bar->GetTransform()->Find("Body")->LocalScale(), glm::vec3(0.0f)) << "made small and clear";
    EXPECT_EQ(bar->GetComponent<CanvasGroup>()->alpha, 0.0f);
    // The value is 3 of 4, or 0.75. The bar behind must show it before any frame has run.
    bar->UpdateUI(3.0f, 4.0f);
    EXPECT_FLOAT_EQ(Fill("Behind"), 0.75f);
    RunFor(0.2f);
    EXPECT_FLOAT_EQ(Fill("Fill"), 1.0f) << "the main bar waits 0.2 s";
    EXPECT_NEAR(bar->GetComponent<CanvasGroup>()->alpha, 1.0f, 1e-4f);
    // Now 0.5 s after the call, the main bar is still on its way down from 1. It waits 0.2 s and
    // travels 0.5 s, so the last check at 0.72 s finds it arrived.
    RunFor(0.3f);
    EXPECT_GT(Fill("Fill"), 0.75f);
    RunFor(0.22f);
    EXPECT_FLOAT_EQ(Fill("Fill"), 0.75f) << "and reaches the value 0.7 s after the call";
}

TEST_F(ValueDisplaysTest, HiddenTheBarSwitchesOffUnlessShownAgainMeanwhile) {
    ProgressBar* bar = MakeBar();
    // With a single argument the value is already the fraction to fill.
    bar->UpdateUI(0.5f);
    RunFor(0.8f);
    bar->Hide();
    RunFor(0.25f);
    EXPECT_FALSE(bar->GetGameObject()->ActiveSelf());

    // A new value also has to bring back a bar that a finished hide switched off.
    bar->UpdateUI(0.5f);
    RunFor(0.3f);
    bar->Hide();
    // The hide above was given 0.25 s to finish, so after 0.1 s the new value arrives in the
    // middle of it.
    RunFor(0.1f);
    bar->UpdateUI(0.25f);
    // One second outlasts both the rest of the hide and the main bar's 0.7 s, so a hide still
    // pending would show up here.
    RunFor(1.0f);
    EXPECT_TRUE(bar->GetGameObject()->ActiveSelf()) << "a hide overtaken by a value leaves the bar up";
    EXPECT_EQ(bar->GetTransform()->Find("Body")->LocalScale(), glm::vec3(1.0f));
    EXPECT_FLOAT_EQ(Fill("Fill"), 0.25f);
}
