// How hard a knock sounds: nothing below the threshold speed, louder with speed and mass (but
// a light body is still heard), deeper with mass.
#include <gtest/gtest.h>

#include "game/effects/ImpactSound.h"

using Effects::ImpactSound;

TEST(ImpactSound, LoudnessFollowsSpeedAndMassPitchFollowsMass) {
    constexpr float Min = 1.5f, Full = 12.0f;
    struct Case {
        float speed, mass, low, high;
    };
    const Case cases[] = {
        {1.0f, 15.0f, 0.0f, 0.0f},    // settling: silent
        {1.5f, 15.0f, 0.0f, 0.0f},    // at the threshold: silent
        {12.0f, 20.0f, 1.0f, 1.0f},   // full speed, full weight
        {40.0f, 500.0f, 1.0f, 1.0f},  // never past full
        {12.0f, 0.1f, 0.35f, 0.35f},  // a pebble at full speed is still heard
        {6.0f, 15.0f, 0.1f, 0.25f},   // a drop of a metre or two
    };
    for (const Case& c : cases) {
        const float v = ImpactSound::Volume(c.speed, c.mass, Min, Full);
        EXPECT_GE(v, c.low - 1e-5f) << c.speed << " m/s, " << c.mass << " kg";
        EXPECT_LE(v, c.high + 1e-5f) << c.speed << " m/s, " << c.mass << " kg";
    }
    EXPECT_LT(ImpactSound::Volume(5.0f, 15.0f, Min, Full), ImpactSound::Volume(8.0f, 15.0f, Min, Full));
    EXPECT_EQ(ImpactSound::Volume(8.0f, 15.0f, 5.0f, 5.0f), 0.0f);  // a nonsense range is silent, not NaN
    EXPECT_GT(ImpactSound::Pitch(2.0f), ImpactSound::Pitch(15.0f));
    EXPECT_GT(ImpactSound::Pitch(15.0f), ImpactSound::Pitch(150.0f));
    EXPECT_GE(ImpactSound::Pitch(1e6f), 0.6f);
    EXPECT_LE(ImpactSound::Pitch(0.0f), 1.5f);
}
