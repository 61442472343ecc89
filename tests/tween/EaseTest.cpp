/*
 * Checks the easing curves as plain functions of t, then the text names that select them. One
 * table drives the curve test: each row gives an ease and its value at half time, and the loop
 * adds the checks shared by the whole set, at the ends, around the middle and outside the range.
 * The name tests cover both ParseEase and the ReadEnum path used for content.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/tween/Ease.h"

using namespace Engine;

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndHasItsMidpoint) {
    struct Case {
        Ease ease;
        float half;  // value at t = 0.5
    };
    // In and out forms mirror each other, so their midpoints add up to 1: InQuad gives 0.5 * 0.5 =
    // 0.25 and OutQuad 1 - 0.25 = 0.75. Back and elastic leave the 0 to 1 range on purpose.
    const Case cases[] = {
        {Ease::Linear, 0.5f},       {Ease::InSine, 0.29289f},      {Ease::OutSine, 0.70711f},
        {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
        {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
        {Ease::InOutQuint, 0.5f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
        {Ease::InOutExpo, 0.5f},    {Ease::InCirc, 0.13397f},      {Ease::OutCirc, 0.86603f},
        {Ease::InOutCirc, 0.5f},    {Ease::InBack, -0.08770f},     {Ease::OutBack, 1.08770f},
        {Ease::InOutBack, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
        {Ease::InOutElastic, 0.5f}, {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
        {Ease::InOutBounce, 0.5f},
    };
    // A new ease that raises EaseCount stops the build until it has a row here.
    static_assert(std::size(cases) == EaseCount, "every ease has a case");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
        // The table is rounded to five decimals, hence a tolerance here while the ends are
        // compared exactly.
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-4f);
        // No jump where the in-out halves meet or at the ends (circ is steep there, not broken).
        EXPECT_NEAR(Evaluate(c.ease, 0.499999f), Evaluate(c.ease, 0.500001f), 5e-3f);
        // OutCirc sets the need for this tolerance: sqrt(1 - (1 - 0.000001)^2) is already about
        // 0.0014.
        EXPECT_NEAR(Evaluate(c.ease, 0.000001f), 0.0f, 2e-3f);
        EXPECT_NEAR(Evaluate(c.ease, 0.999999f), 1.0f, 2e-3f);
        // Outside the range the curve holds its ends.
        EXPECT_EQ(Evaluate(c.ease, -1.0f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 2.0f), 1.0f);
        // NaN fails every ordered comparison, so a simple clamp could let it through; the curve
        // must give its start value instead.
        EXPECT_EQ(Evaluate(c.ease, NAN), 0.0f);
    }
}

TEST(Ease, DefaultIsOutQuad) { EXPECT_EQ(DefaultEase, Ease::OutQuad); }

TEST(Ease, NamesParseInEveryCommonSpelling) {
    for (const char* spelling : {"OutQuad", "outQuad", "out-quad", "OUT_QUAD", "out quad"})
        EXPECT_EQ(ParseEase(spelling), Ease::OutQuad) << spelling;
    // The casts rely on the enum values running from 0 to EaseCount - 1 without gaps.
    for (int i = 0; i < EaseCount; ++i) EXPECT_EQ(ParseEase(EaseName(static_cast<Ease>(i))), static_cast<Ease>(i));
    EXPECT_FALSE(ParseEase("wobbly"));
    EXPECT_FALSE(ParseEase(""));
    // Content files name eases the same way.
    EXPECT_EQ(static_cast<Ease>(ReadEnum(Json("InOutCubic"), typeid(Ease))), Ease::InOutCubic);
    // In content an unknown name is an error, not a silent fall back to the default ease.
    EXPECT_THROW(ReadEnum(Json("Wobbly"), typeid(Ease)), LoadError);
}
