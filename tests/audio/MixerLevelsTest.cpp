// Levels over the silent backend's own mix: what a crowd of impacts does to the voices and to
// the sum that reaches the speakers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/WavFile.h"

using namespace Engine;

namespace {

constexpr int Rate = 22050;

// A decaying thump at full scale, like a body landing.
std::shared_ptr<AudioClip> Thump(float seconds = 0.4f) {
    std::vector<float> s(static_cast<size_t>(seconds * Rate));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / Rate;
        s[i] = std::exp(-t * 12.0f) * std::sin(6.2831853f * 90.0f * t + 1.5707963f);
    }
    return AudioClip::FromSamples("thump", s, 1, Rate);
}

std::shared_ptr<AudioClip> Tone(float seconds, float level) {
    std::vector<float> s(static_cast<size_t>(seconds * Rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = level * std::sin(6.2831853f * 440.0f * static_cast<float>(i) / Rate);
    return AudioClip::FromSamples("tone", s, 1, Rate);
}

struct Rig {
    explicit Rig(int voices = 32) {
        auto backend = std::make_unique<SilentAudioBackend>(voices);
        silent = backend.get();
        mixer = std::make_unique<AudioMixer>(std::move(backend));
    }
    SilentAudioBackend* silent;
    std::unique_ptr<AudioMixer> mixer;
};

}  // namespace

// 200 impacts in one frame over 32 voices: the music keeps its voice, the loudest impacts
// are the ones that sound, and the clocks still end every voice on time.
TEST(MixerLevels, TwoHundredImpactsKeepTheLoudestAndTheMusic) {
    Rig rig(32);
    VoiceParams music;
    music.loop = true;
    music.group = AudioGroup::Music;
    rig.mixer->Play(1, Tone(4.0f, 0.3f), music);
    const auto thump = Thump();
    for (int i = 0; i < 200; ++i) {
        VoiceParams p;
        p.spatial = true;
        p.position = {static_cast<float>((i * 37) % 200) + 1.0f, 0, 0};  // 1..200 units away, mixed order
        rig.mixer->PlayOneShot(0, thump, p);
    }
    EXPECT_EQ(rig.mixer->ActiveVoices(), 32);
    EXPECT_TRUE(rig.mixer->IsPlaying(1));
    float farthest = 0;
    for (const MixerVoice& v : rig.mixer->Voices())
        if (v.active && v.owner == 0) farthest = std::max(farthest, v.params.position.x);
    EXPECT_EQ(farthest, 31.0f);  // the 31 nearest of the 200, plus the music
    EXPECT_GT(rig.mixer->RefusedStarts(), 0);

    for (int frame = 0; frame < 21; ++frame) rig.mixer->Advance(0.02);  // 0.42 s: every thump is over
    EXPECT_EQ(rig.mixer->ActiveVoices(), 1);
}

// Music (here a silent stand-in, the quietest thing there is) asked for while every voice is
// busy with loud impacts still gets a voice: only one-shots are ever refused.
TEST(MixerLevels, MusicStartsEvenWhenLoudImpactsFillEveryVoice) {
    Rig rig(8);
    for (int i = 0; i < 8; ++i) rig.mixer->PlayOneShot(0, Thump(), {});
    VoiceParams music;
    music.group = AudioGroup::Music;
    EXPECT_GE(rig.mixer->Play(1, AudioClip::StandIn("track", 2, Rate, Rate * 4), music), 0);
    EXPECT_TRUE(rig.mixer->IsPlaying(1));
    EXPECT_EQ(rig.mixer->PlayOneShot(0, Tone(0.2f, 0.01f), {}), -1);  // a whisper among thumps
    EXPECT_EQ(rig.mixer->RefusedStarts(), 1);
}

// Thirty bodies landing within a frame: the limiter turns the effects down before the first
// sample, so the mix stays under full scale; the music is not limited, and the effects come
// back to full volume after the crowd.
TEST(MixerLevels, ThirtyLandingsNeverClip) {
    Rig rig(32);
    rig.silent->StartCapture(Rate, 1);
    const auto thump = Thump();
    float expected = 0.0f;
    for (int i = 0; i < 30; ++i) {
        VoiceParams p;
        p.volume = 0.8f;
        rig.mixer->PlayOneShot(0, thump, p);
        expected = std::max(expected, rig.mixer->ExpectedEffectsPeak());
    }
    EXPECT_LT(rig.mixer->LimiterGain(), 0.05f);  // unlimited they would sum to about 24 times full scale
    for (int frame = 0; frame < 25; ++frame) rig.mixer->Advance(0.02);
    EXPECT_GT(rig.silent->CapturePeak(), 0.5f);
    EXPECT_LT(rig.silent->CapturePeak(), 1.0f);
    EXPECT_LE(expected, AudioMixer::LimiterCeiling + 1e-4f);
    EXPECT_NEAR(rig.silent->CaptureSeconds(), 0.5, 1e-3);

    for (int frame = 0; frame < 30; ++frame) rig.mixer->Advance(0.02);
    EXPECT_FLOAT_EQ(rig.mixer->LimiterGain(), 1.0f);
}

// A single sound never triggers the limiter: its own level is the sound designer's.
TEST(MixerLevels, AQuietMixIsLeftAlone) {
    Rig rig;
    rig.silent->StartCapture(Rate, 1);
    VoiceParams p;
    p.volume = 0.5f;
    rig.mixer->PlayOneShot(0, Tone(0.2f, 1.0f), p);
    for (int frame = 0; frame < 5; ++frame) rig.mixer->Advance(0.02);
    EXPECT_FLOAT_EQ(rig.mixer->LimiterGain(), 1.0f);
    EXPECT_NEAR(rig.silent->CapturePeak(), 0.5f, 0.01f);
}

// 3D voices are heard from the listener: right of it is louder on the right, turning round
// swaps the sides, and distance makes it quieter by the device's law.
TEST(MixerLevels, SpatialVoicesFollowTheListener) {
    Rig rig;
    VoiceParams p;
    p.spatial = true;
    p.loop = true;
    p.position = {4, 0, 0};
    rig.mixer->Play(7, Tone(1.0f, 0.5f), p);
    std::vector<float> block(2 * 1024);
    const auto levels = [&] {
        rig.silent->Render(block, 2, Rate);
        glm::vec2 peak(0);
        for (size_t i = 0; i < block.size(); i += 2) {
            peak.x = std::max(peak.x, std::fabs(block[i]));
            peak.y = std::max(peak.y, std::fabs(block[i + 1]));
        }
        return peak;
    };
    rig.mixer->SetListener({0, 0, 0}, glm::quat(1, 0, 0, 0), 1.0f);
    const glm::vec2 facing = levels();
    EXPECT_GT(facing.y, facing.x * 10.0f);
    EXPECT_NEAR(facing.y, 0.5f / 4.0f, 0.01f);

    rig.mixer->SetListener({0, 0, 0}, glm::angleAxis(3.14159265f, glm::vec3(0, 1, 0)), 1.0f);
    const glm::vec2 turned = levels();
    EXPECT_GT(turned.x, turned.y * 10.0f);

    rig.mixer->SetListener({-4, 0, 0}, glm::quat(1, 0, 0, 0), 1.0f);
    EXPECT_NEAR(levels().y, 0.5f / 8.0f, 0.01f);
}

// A capture is a plain WAV of the frames it was advanced by; the clocks keep the same timing.
TEST(MixerLevels, CaptureWritesTheMixAndKeepsTheTiming) {
    Rig rig;
    rig.silent->StartCapture(Rate, 1);
    rig.mixer->PlayOneShot(0, Tone(1.0f, 0.25f), {});
    int frames = 0;
    while (rig.mixer->ActiveVoices() > 0 && frames < 100) rig.mixer->Advance(0.02), ++frames;
    EXPECT_EQ(frames, 50);

    const std::string path = (std::filesystem::temp_directory_path() / "mixer_levels_capture.wav").string();
    std::string error;
    ASSERT_TRUE(rig.silent->WriteCapture(path, error)) << error;
    const auto clip = WavFile::ReadFile(path, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->Frequency(), Rate);
    EXPECT_NEAR(clip->Length(), 1.0f, 1e-3f);
    EXPECT_NEAR(clip->Peak(), 0.25f, 0.01f);
    std::filesystem::remove(path);

    SilentAudioBackend idle;
    EXPECT_FALSE(idle.WriteCapture(path, error));
    EXPECT_FALSE(error.empty());
}
