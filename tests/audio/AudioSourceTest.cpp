/*
 * Runs AudioSource components through whole world frames and checks what the mixer behind them
 * reports. A test gives a source a generated clip, starts it with Play, PlayOneShot or
 * play-on-awake, then steps the world at 60 frames a second so that voices advance and end.
 * Results are read from the source itself or from the mixer of the world's AudioSystem, which all
 * sources of that world share. Two tests load content by path instead, and the last one drives the
 * OpenAL backend directly, without a world.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/audio/synth/MusicSynth.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// The sample count alone sets the length: 0.5 s gives 22050 mono samples at 44100 Hz. The tests
// look at timing, so a constant level will do.
std::shared_ptr<AudioClip> Clip(float seconds, const char* name = "clip") {
    std::vector<float> samples(static_cast<size_t>(seconds * 44100.0f), 0.1f);
    return AudioClip::FromSamples(name, samples, 1, 44100);
}

// The music loop as the audio player drives it: every frame, if the channel plays nothing,
// play the next clip of the list.
class Playlist final : public Behaviour {
public:
    // Must be set before the first update, as OnUpdate uses it unchecked. The clip list must not
    // be empty either: it is indexed, and its size is the divisor that wraps `next`.
    AudioSource* source = nullptr;
    std::vector<std::shared_ptr<AudioClip>> clips;
    std::vector<std::pair<int, int64_t>> started;  // clip index, frame
    int next = 0;
    void OnUpdate() override {
        if (source->IsPlaying()) return;
        source->SetClip(clips[static_cast<size_t>(next)]);
        source->Play();
        // Recorded only when a clip starts, so the difference between two neighbouring frame
        // numbers is the first clip's length plus any gap.
        started.emplace_back(next, GetWorld().GetClock().FrameCount());
        next = (next + 1) % static_cast<int>(clips.size());
    }
};

class AudioSourceTest : public Testing::TestWorld {
protected:
    // The clip may be left out when the caller sets one before playing, as Playlist does. Each
    // call makes a new object.
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip = nullptr) {
        GameObject* go = GetWorld().CreateObject("Speaker");
        AudioSource* s = go->AddComponent<AudioSource>();
        s->SetClip(std::move(clip));
        return s;
    }
};

}  // namespace

TEST_F(AudioSourceTest, HeadlessWorldsUseTheSilentBackend) {
    ASSERT_NE(GetWorld().Get<AudioSystem>(), nullptr);
    EXPECT_EQ(GetWorld().Get<AudioSystem>()->BackendName(), "silent");
}

// Half a second is 30 frames: the clip still sounds after 29 and is over on the 30th.
TEST_F(AudioSourceTest, IsPlayingEndsAfterTheClipsLength) {
    AudioSource* s = MakeSource(Clip(0.5f));
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    Step(29);  // 29/60 s
    EXPECT_TRUE(s->IsPlaying());
    Step(1);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapWithoutStoppingTheChannel) {
    AudioSource* s = MakeSource(Clip(1.0f));
    s->Play();
    Step(6);
    const auto shot = Clip(0.3f, "shot");
    s->PlayOneShot(shot);
    s->PlayOneShot(shot);
    EXPECT_EQ(GetWorld().Get<AudioSystem>()->Mixer().ActiveVoices(), 3);
    // These 18 frames are exactly the 0.3 s of the shots. With the 6 before them the main clip
    // stands at 24/60 = 0.4 s.
    Step(18);  // the shots are over, the main clip plays on
    EXPECT_EQ(GetWorld().Get<AudioSystem>()->Mixer().ActiveVoices(), 1);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->GetTime(), 0.4f, 0.02f);
}

TEST_F(AudioSourceTest, LoopingSourceKeepsPlayingAndPlayingAgainDoesNotRestartIt) {
    AudioSource* s = MakeSource(Clip(0.25f));
    s->SetLoop(true);
    s->Play();
    // 300 frames are 5 s, twenty rounds of the 0.25 s clip, so the loop point is crossed many
    // times.
    for (int i = 0; i < 300; ++i) {
        // The tool gun's loop: "start it if it is not playing", every frame.
        if (!s->IsPlaying()) s->Play();
        Step();
    }
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(GetWorld().Get<AudioSystem>()->Mixer().ActiveVoices(), 1);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, PlaylistPlaysInOrderWithoutGaps) {
    Playlist* p = GetWorld().CreateObject("Music")->AddComponent<Playlist>();
    p->source = MakeSource();
    p->clips = {Clip(0.5f, "one"), Clip(1.0f, "two"), Clip(0.25f, "three")};
    RunFor(4.0f);
    // One round takes 30 + 60 + 15 = 105 frames. In 240 frames the starts fall 0, 30, 90, 105,
    // 135, 195 and 210 frames after the first, enough for two full rounds.
    ASSERT_GE(p->started.size(), 6u);
    const int expectedFrames[3] = {30, 60, 15};
    // Stops one short of the end, because each length needs the start that follows it.
    for (size_t i = 0; i + 1 < p->started.size(); ++i) {
        EXPECT_EQ(p->started[i].first, static_cast<int>(i % 3));
        // The next clip starts on the first frame after the previous one has ended.
        EXPECT_EQ(p->started[i + 1].second - p->started[i].second, expectedFrames[i % 3]) << "clip " << i;
    }
}

TEST_F(AudioSourceTest, DisabledSourcesStopAndRefuseToPlay) {
    AudioSource* s = MakeSource(Clip(2.0f));
    s->Play();
    s->GetGameObject()->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(_log.Count(LogLevel::Warning), 1);  // once, not every frame
    s->GetGameObject()->SetActive(true);
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    // The source is enabled again here, so the warning comes from the null clip and not from the
    // disabled state.
    s->PlayOneShot(nullptr);
    EXPECT_TRUE(_log.Contains(LogLevel::Warning, "PlayOneShot without a clip"));
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabledAndDestroyingSilences) {
    GameObject* go = GetWorld().CreateObject("Ambience");
    // Inactive first, so that the clip and the flag are in place before the source is enabled.
    go->SetActive(false);
    AudioSource* s = go->AddComponent<AudioSource>();
    s->SetClip(Clip(1.0f));
    s->SetPlayOnAwake(true);
    EXPECT_FALSE(s->IsPlaying());
    go->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
    Destroy(go);
    // Gives the world a frame to carry out the destruction before voices are counted.
    Step();
    EXPECT_EQ(GetWorld().Get<AudioSystem>()->Mixer().ActiveVoices(), 0);
}

TEST_F(AudioSourceTest, SpatialVoicesFollowTheirSource) {
    GameObject* listener = GetWorld().CreateObject("Camera");
    listener->AddComponent<AudioListener>();
    AudioSource* s = MakeSource(Clip(1.0f));
    s->SetSpatial(true);
    s->GetTransform()->SetPosition({3, 0, 0});
    s->Play();
    // Moved after Play, so the voice can only have this position if the frame's update passes it
    // on.
    s->GetTransform()->SetPosition({5, 1, 2});
    Step();
    const MixerVoice* voice = nullptr;
    // Only one sound was started, so the active voice found is this source's.
    for (const MixerVoice& v : GetWorld().Get<AudioSystem>()->Mixer().Voices())
        if (v.active) voice = &v;
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->params.position, glm::vec3(5, 1, 2));
    EXPECT_EQ(GetWorld().Get<AudioSystem>()->ActiveListener(), listener->GetComponent<AudioListener>());
}

TEST_F(AudioSourceTest, ContentSoundsLoadFromFilesOrTheSynthesiser) {
    auto gunshot = GetWorld().Assets().Load<AudioClip>("sounds/gunshot.wav");
    ASSERT_TRUE(gunshot);
    EXPECT_NEAR(gunshot->Length(), 0.5f, 0.01f);
    EXPECT_EQ(GetWorld().Assets().Load<AudioClip>("sounds/gunshot.wav"), gunshot);  // loaded once
    std::string error;
    EXPECT_FALSE(_world->Assets().Load<AudioClip>("sounds/kazoo.wav", error));
    EXPECT_NE(error.find("sounds/kazoo.wav"), std::string::npos) << error;
    EXPECT_FALSE(_world->Assets().Load<AudioClip>("../outside.wav", error));
}

// Nobody listens to a headless run: its music loads at once as silence of the track's length,
// with nothing rendered, and still plays and loops as the level asks.
TEST_F(AudioSourceTest, HeadlessMusicLoadsAtOnceAsSilence) {
    auto music = GetWorld().Assets().Load<AudioClip>("sounds/music_groove.wav");
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->IsStandIn());
    EXPECT_TRUE(music->Pcm().empty());
    MusicTrack groove;
    ASSERT_TRUE(MusicSynth::Find("music_groove", groove));
    EXPECT_EQ(music->Samples(), static_cast<int64_t>(MusicSynth::Frames(groove)));
    EXPECT_GT(music->Length(), 20.0f);
    EXPECT_FALSE(music->Replacement()) << "rendered without being asked for";

    AudioSource* source = MakeSource(music);
    source->SetLoop(true);
    source->Play();
    Step(3);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->GetTime(), 3.0f / 60.0f, 1e-4f);
}

// The device backend itself, on OpenAL Soft's null output (the test environment sets
// ALSOFT_DRIVERS=null; without any device the test is skipped).
TEST(OpenAlAudioBackend, PlaysLoopsAndStopsOnTheNullDevice) {
    // The final 0 keeps a value already set in the environment. This has to come before the device
    // is opened.
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::string error;
    auto backend = OpenAlAudioBackend::Create(8, error);
    if (!backend) GTEST_SKIP() << "no OpenAL device: " << error;
    EXPECT_GT(backend->MaxVoices(), 0);
    const auto clip = Clip(0.2f);
    // Looping keeps the 0.2 s clip from ending by itself, so the silence checked after Stop is the
    // work of Stop.
    VoiceParams loop;
    loop.loop = true;
    ASSERT_TRUE(backend->Start(0, clip, loop));
    EXPECT_TRUE(backend->IsPlaying(0));
    VoiceParams placed = loop;
    placed.spatial = true;
    placed.position = {1, 2, 3};
    // Changing a sounding voice to a placed one must not interrupt it.
    backend->Update(0, placed);
    backend->SetListener({0, 0, 0}, glm::quat(1, 0, 0, 0), 0.5f);
    EXPECT_TRUE(backend->IsPlaying(0));
    backend->Stop(0);
    EXPECT_FALSE(backend->IsPlaying(0));
    // A null clip is refused with false, tried on a voice that has not been used yet.
    EXPECT_FALSE(backend->Start(1, nullptr, loop));
}
