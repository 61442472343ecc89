// The mixer over the silent backend: the timing game code sees headless is the timing it
// sees with a device.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SilentAudioBackend.h"

using namespace Engine;

namespace {

std::shared_ptr<AudioClip> Clip(float seconds, int rate = 44100) {
    std::vector<float> samples(static_cast<size_t>(seconds * static_cast<float>(rate)), 0.1f);
    return AudioClip::FromSamples("clip", samples, 1, rate);
}

class AudioMixerTest : public ::testing::Test {
protected:
    // Frames of 0.02 s until the owner stops, or `limit` frames.
    int FramesUntilSilent(AudioOwner owner, int limit = 10000) {
        for (int frame = 1; frame <= limit; ++frame) {
            _mixer.Advance(0.02);
            if (!_mixer.IsPlaying(owner)) return frame;
        }
        return -1;
    }
    AudioMixer _mixer{std::make_unique<SilentAudioBackend>(8)};
};

}  // namespace

TEST_F(AudioMixerTest, PlayEndsAfterTheClipsLengthAtItsPitch) {
    const auto clip = Clip(1.0f);
    _mixer.Play(1, clip, {});
    EXPECT_TRUE(_mixer.IsPlaying(1));
    EXPECT_EQ(FramesUntilSilent(1), 50);  // fifty float frames of 0.02 s are exactly one second

    VoiceParams fast;
    fast.pitch = 2.0f;
    _mixer.Play(1, clip, fast);
    EXPECT_EQ(FramesUntilSilent(1), 25);
    EXPECT_EQ(_mixer.ActiveVoices(), 0);
}

TEST_F(AudioMixerTest, OneShotsOverlapAndPlayRestarts) {
    const auto clip = Clip(0.5f);
    _mixer.Play(1, clip, {});
    _mixer.Advance(0.2);
    _mixer.PlayOneShot(1, clip, {});
    _mixer.PlayOneShot(1, clip, {});
    EXPECT_EQ(_mixer.ActiveVoices(), 3);  // nothing was cut short
    _mixer.Play(1, clip, {});             // restarts the main sound, keeps the one-shots
    EXPECT_EQ(_mixer.ActiveVoices(), 3);
    EXPECT_DOUBLE_EQ(_mixer.MainTime(1), 0.0);
    _mixer.Advance(0.3);
    EXPECT_EQ(_mixer.ActiveVoices(), 3);
    _mixer.Advance(0.21);
    EXPECT_EQ(_mixer.ActiveVoices(), 0);
}

TEST_F(AudioMixerTest, LoopKeepsPlayingUntilStopped) {
    VoiceParams loop;
    loop.loop = true;
    _mixer.Play(1, Clip(0.3f), loop);
    _mixer.PlayOneShot(2, Clip(0.3f), {});
    for (int i = 0; i < 500; ++i) _mixer.Advance(0.02);
    EXPECT_TRUE(_mixer.IsPlaying(1));
    EXPECT_FALSE(_mixer.IsPlaying(2));
    EXPECT_LT(_mixer.MainTime(1), 0.3);
    _mixer.Stop(1);
    EXPECT_FALSE(_mixer.IsPlaying(1));
}

TEST_F(AudioMixerTest, StopSilencesOnlyItsOwner) {
    const auto clip = Clip(1.0f);
    _mixer.Play(1, clip, {});
    _mixer.PlayOneShot(1, clip, {});
    _mixer.PlayOneShot(2, clip, {});
    _mixer.Stop(1);
    EXPECT_FALSE(_mixer.IsPlaying(1));
    EXPECT_TRUE(_mixer.IsPlaying(2));
}

TEST_F(AudioMixerTest, WhenVoicesRunOutOneShotsGiveWayBeforeTheMusic) {
    VoiceParams loop;
    loop.loop = true;
    _mixer.Play(1, Clip(10.0f), loop);  // the music
    for (int i = 0; i < 20; ++i) _mixer.PlayOneShot(2, Clip(5.0f), {});
    EXPECT_TRUE(_mixer.IsPlaying(1));
    EXPECT_EQ(_mixer.ActiveVoices(), 8);
    // The newest shot is among those sounding.
    bool newestPlays = false;
    uint64_t newest = 0;
    for (const MixerVoice& v : _mixer.Voices()) newest = std::max(newest, v.serial);
    for (const MixerVoice& v : _mixer.Voices()) newestPlays |= v.serial == newest && v.active;
    EXPECT_TRUE(newestPlays);
}

TEST_F(AudioMixerTest, NullAndEmptyClipsAreRefused) {
    EXPECT_EQ(_mixer.Play(1, nullptr, {}), -1);
    EXPECT_EQ(_mixer.PlayOneShot(1, AudioClip::FromSamples("empty", {}, 1, 44100), {}), -1);
    EXPECT_FALSE(_mixer.IsPlaying(1));
}

// Music that is still being rendered plays as silence of the track's length; the track takes
// over on the first frame after it is ready, from its top, with the voice's settings.
TEST_F(AudioMixerTest, AStandInPlaysSilenceUntilItsSoundIsReady) {
    std::shared_ptr<AudioClip> track;  // "rendered" when the test sets it
    const auto standIn = AudioClip::StandIn("music", 2, 44100, 44100, [&track] { return track; });
    VoiceParams loop;
    loop.loop = true;
    loop.volume = 0.25f;
    ASSERT_GE(_mixer.Play(1, standIn, loop), 0);
    for (int i = 0; i < 60; ++i) _mixer.Advance(0.02);  // past the stand-in's one second
    EXPECT_TRUE(_mixer.IsPlaying(1));
    EXPECT_NEAR(_mixer.MainTime(1), 0.2, 1e-6);  // it loops like the track would

    track = Clip(3.0f);
    _mixer.Advance(0.02);
    const auto voices = _mixer.Voices();
    const auto main = std::find_if(voices.begin(), voices.end(), [](const MixerVoice& v) { return v.active; });
    ASSERT_NE(main, voices.end());
    EXPECT_EQ(main->clip, track);
    EXPECT_FLOAT_EQ(main->params.volume, 0.25f);
    EXPECT_TRUE(main->params.loop);
    EXPECT_DOUBLE_EQ(_mixer.MainTime(1), 0.0);
}

TEST_F(AudioMixerTest, AStandInThatNeverGetsItsSoundEndsLikeTheSound) {
    const auto standIn = AudioClip::StandIn("music", 2, 44100, 44100);
    _mixer.Play(1, standIn, {});
    EXPECT_EQ(FramesUntilSilent(1), 50);
    _mixer.Play(1, standIn, {});
    _mixer.Stop(1);
    EXPECT_EQ(_mixer.ActiveVoices(), 0);
    EXPECT_LT(_mixer.Play(1, AudioClip::StandIn("empty", 1, 44100, 0), {}), 0);
}
