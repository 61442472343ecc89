// The audio player in a headless World: the playlist, the beam loop and overlapping one-shots,
// timed by the silent backend's clocks.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneLoader.h"
#include "game/effects/AudioPlayer.h"
#include "tests/support/TestWorld.h"

using namespace Engine;
using Effects::AudioPlayer;

namespace {

std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
    std::vector<float> samples(static_cast<size_t>(seconds * 22050), 0.2f);
    return AudioClip::FromSamples(name, samples, 1, 22050);
}

class AudioPlayerTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The clips go in under the paths that the JSON below names, and before it is built, so
        // that its asset references find these and not files on disk.
        GetWorld().Assets().Add("sounds/one.wav", Clip("one", 0.5f));
        GetWorld().Assets().Add("sounds/two.wav", Clip("two", 0.3f));
        GetWorld().Assets().Add("sounds/three.wav", Clip("three", 0.4f));
        GetWorld().Assets().Add("sounds/hum.wav", Clip("hum", 0.25f));
        std::string error;
        // The tool gun's shots, the props and the general effects all play on the Sfx source,
        // which lets the overlap test count them under one owner. The beam has a looping source of
        // its own, so stopping it leaves the shots alone.
        _root = SceneLoader::BuildObject(GetWorld(), nlohmann::json::parse(R"({"name": "Audio", "children": [
            {"name": "Music", "components": [{"type": "AudioSource", "_group": "Music"}]},
            {"name": "Sfx", "components": [{"type": "AudioSource"}]},
            {"name": "Beam", "components": [{"type": "AudioSource", "_clip": {"asset": "sounds/hum.wav"}, "_loop": true}]}],
          "components": [{"type": "AudioPlayer",
            "_musicSource": {"ref": "Music"}, "_sfxSource": {"ref": "Sfx"},
            "_musicLoop": {"_clips": [{"asset": "sounds/one.wav"}, {"asset": "sounds/two.wav"}, {"asset": "sounds/three.wav"}]},
            "ToolGun": {"_source": {"ref": "Sfx"}, "_loopSource": {"ref": "Beam"},
                        "_startShoot": {"asset": "sounds/two.wav"}, "_impact": {"asset": "sounds/three.wav"}},
            "Props": {"_source": {"ref": "Sfx"}, "_createProp": {"asset": "sounds/one.wav"}}}]})"),
                                         "template audio.json", error);
        ASSERT_NE(_root, nullptr) << error;
    }
    // The name has to be one of the root's children, Music, Sfx or Beam, since the result of each
    // lookup is followed without a null check.
    AudioSource* Source(const char* name) const {
        return _root->GetTransform()->Find(name)->GetGameObject()->GetComponent<AudioSource>();
    }
    GameObject* _root = nullptr;
};

}  // namespace

TEST_F(AudioPlayerTest, ThePlaylistPlaysInOrderWithoutGaps) {
    ASSERT_EQ(AudioPlayer::Instance(GetWorld()), _root->GetComponent<AudioPlayer>());
    AudioSource* music = Source("Music");
    std::vector<std::string> order;
    int silentFrames = 0;
    for (int frame = 0; frame < 180; ++frame) {  // three seconds at 60 frames a second
        Step();
        const std::string name = music->Clip() ? music->Clip()->Name() : "";
        // Only a change of name is recorded, so a track that sounds for thirty frames makes one
        // entry.
        if (order.empty() || order.back() != name) order.push_back(name);
        // Between two tracks the source may sound nothing for the frame in which one ended.
        if (!music->IsPlaying()) ++silentFrames;
        else silentFrames = 0;
        // The counter returns to zero whenever the source plays, so this allows one silent frame
        // at each change of track but not two in a row.
        ASSERT_LE(silentFrames, 1) << "frame " << frame;
    }
    // One round lasts 0.5 + 0.3 + 0.4 = 1.2 s. Two rounds end at 2.4 s and the third "one" at 2.9
    // s, which leaves the eighth entry just inside the three seconds. Longer clips or fewer frames
    // would need a shorter list.
    const std::vector<std::string> expected = {"one", "two", "three", "one", "two", "three", "one", "two"};
    ASSERT_GE(order.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + static_cast<long>(expected.size())), expected);
}

TEST_F(AudioPlayerTest, PlayLoopEveryFrameStartsTheBeamOnce) {
    const Effects::SToolGun& gun = AudioPlayer::Instance(GetWorld())->GetToolGun();
    AudioSource* beam = Source("Beam");
    AudioMixer& mixer = GetWorld().Get<AudioSystem>()->Mixer();
    // Zero means that no voice of the beam has been seen yet. The first one found sets the number,
    // and later frames must show the same one: a restart would sound right to IsPlaying but bring
    // a new serial.
    uint64_t serial = 0;
    for (int frame = 0; frame < 60; ++frame) {  // a second: the quarter-second loop wraps four times
        gun.PlayLoop();
        Step();
        ASSERT_TRUE(beam->IsPlaying());
        for (const MixerVoice& v : mixer.Voices())
            if (v.active && v.owner == beam->Owner()) {
                if (serial == 0) serial = v.serial;
                ASSERT_EQ(v.serial, serial) << "restarted at frame " << frame;
            }
    }
    // The stop and the restart below are both checked without a step, so they must take effect
    // within the call.
    gun.StopLoop();
    EXPECT_FALSE(beam->IsPlaying());
    gun.PlayLoop();  // after it was stopped it starts again
    EXPECT_TRUE(beam->IsPlaying());
}

TEST_F(AudioPlayerTest, QuickOneShotsOverlap) {
    AudioPlayer* player = AudioPlayer::Instance(GetWorld());
    AudioMixer& mixer = GetWorld().Get<AudioSystem>()->Mixer();
    const AudioOwner sfx = Source("Sfx")->Owner();
    // Counts the voices now sounding for the Sfx source; the condition adds 1 or 0. It reads the
    // mixer afresh at each call, so it can be used before and after further shots.
    const auto voicesOf = [&] {
        int n = 0;
        for (const MixerVoice& v : mixer.Voices()) n += v.active && v.owner == sfx;
        return n;
    };
    player->PlayCreateProp();
    Step();
    // Only one frame has passed and the clip lasts 0.5 s, so the first shot is still sounding and
    // must not be cut off by the second.
    player->PlayCreateProp();
    EXPECT_EQ(voicesOf(), 2);
    player->GetToolGun().PlayStartShoot();
    player->PlaySFX(Clip("click", 0.1f));
    // Two more shots by different routes, the tool gun and a clip passed in directly, join the two
    // prop sounds. With no step in between, even the 0.1 s click cannot have ended.
    EXPECT_EQ(voicesOf(), 4);
}
