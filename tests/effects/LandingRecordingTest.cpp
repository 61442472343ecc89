// Ten seconds of the demo level with the silent backend's capture on: thirty crates dropped
// in front of the player at once, then thirty mixed props. The mix must stay under full scale
// while the impacts are heard. With SANDBOX_RECORDINGS=folder the recording is kept there (with
// the music, which is then rendered for it) for listening.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/synth/SoundSynth.h"
#include "engine/core/Core.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

using namespace Engine;

namespace {

constexpr float Dt = 1.0f / 60.0f;

struct Drop {
    float at;
    const char* templates[3];
};

}  // namespace

TEST(LandingRecording, ThirtyBodiesLandingStayUnderFullScale) {
    const char* keep = std::getenv("SANDBOX_RECORDINGS");
    World world;
    // A recording for listening has the music too: rendered here, before the level asks for it.
    if (keep)
        for (std::string_view name : SoundSynth::MusicNames()) {
            SynthesizedSound sound;
            SoundSynth::Generate(name, sound);
            world.Assets().Add("sounds/" + std::string(name) + ".wav",
                               AudioClip::FromSamples(std::string(name), sound.samples, sound.channels, sound.rate));
        }
    auto backend = std::make_unique<SilentAudioBackend>(AudioSystem::MaxVoices);
    SilentAudioBackend* silent = backend.get();
    AudioSystem* audio = world.Get<AudioSystem>();
    audio->UseBackend(std::move(backend));
    silent->StartCapture(22050, 1);
    const LoadResult loaded = SceneLoader::LoadLevel(world, "levels/sandbox.json");
    ASSERT_TRUE(loaded.ok) << loaded.error;

    const Drop drops[] = {
        {2.0f, {"templates/catalogue/crate.json", "templates/catalogue/crate.json", "templates/catalogue/crate.json"}},
        {6.0f,
         {"templates/catalogue/ball.json", "templates/catalogue/barrel.json", "templates/catalogue/crate_large.json"}}};
    size_t next = 0;
    float lowestGain = 1.0f;
    int impactStarts = 0;
    uint64_t lastSerial = 0;
    for (int frame = 0; frame < 600; ++frame) {
        const float t = static_cast<float>(frame) * Dt;
        if (next < std::size(drops) && t >= drops[next].at) {
            // Thirty in a grid a few steps in front of the camera, all from the same height.
            const Transform* camera = Camera::Main(world)->GetTransform();
            glm::vec3 ahead = camera->Forward();
            ahead.y = 0.0f;
            const glm::vec3 centre = camera->Position() + glm::normalize(ahead) * 9.0f;
            RaycastHit ground;
            ASSERT_TRUE(Physics(world).Raycast(centre + glm::vec3(0, 20, 0), {0, -1, 0}, ground, 60.0f));
            for (int i = 0; i < 30; ++i) {
                GameObject* proto = world.Assets().LoadTemplate(drops[next].templates[i % 3]);
                ASSERT_TRUE(proto);
                const glm::vec3 at = ground.point + glm::vec3(static_cast<float>(i % 6) * 1.6f - 4.0f, 4.0f,
                                                              static_cast<float>(i / 6) * 1.6f - 3.2f);
                Instantiate(*proto, at, glm::quat(1, 0, 0, 0));
            }
            ++next;
        }
        world.Step(Dt);
        lowestGain = std::min(lowestGain, audio->Mixer().LimiterGain());
        for (const MixerVoice& v : audio->Mixer().Voices())
            if (v.active && v.serial > lastSerial && v.clip && v.clip->Name().starts_with("body_impact"))
                ++impactStarts;
        for (const MixerVoice& v : audio->Mixer().Voices()) lastSerial = std::max(lastSerial, v.serial);
    }

    EXPECT_GE(impactStarts, 30);
    EXPECT_LT(lowestGain, 1.0f);  // the crowd needed the limiter
    EXPECT_GT(silent->CapturePeak(), 0.05f);
    EXPECT_LT(silent->CapturePeak(), 1.0f);
    EXPECT_NEAR(silent->CaptureSeconds(), 10.0, 0.05);
    if (keep) {
        const std::string path = (std::filesystem::path(keep) / "effects-landing-30-bodies.wav").string();
        std::string error;
        EXPECT_TRUE(silent->WriteCapture(path, error)) << error;
        std::printf("recording: %s, peak %.3f, lowest limiter gain %.3f, %d impacts\n", path.c_str(),
                    static_cast<double>(silent->CapturePeak()), static_cast<double>(lowestGain), impactStarts);
    }
}
