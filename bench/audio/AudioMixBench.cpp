// The mixer with 64 voices, one 10 ms block at a time: the mix itself (the silent backend's
// software mix, stereo at 44.1 kHz, the same sum a capture writes), then the mixer's step (the
// clocks, the voices that ended, the effects limiter). Sixty loops sound all the time, 3D around
// a turning listener; four one-shots are started again whenever they end, as impacts are in a
// fight, so the voice cap and the limiter work every block. Allocations once warm: goal none.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/ThreadClock.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/AllocCounter.h"

using namespace Engine;

namespace {

constexpr int Voices = 64;
constexpr int Rate = 44100;
constexpr double Block = 0.01;
constexpr int BlockFrames = 441;

}  // namespace

static void BmAudioMix64Voices(benchmark::State& state) {
    auto backend = std::make_unique<SilentAudioBackend>(Voices);
    SilentAudioBackend* silent = backend.get();
    AudioMixer mixer(std::move(backend));
    const std::array<std::shared_ptr<AudioClip>, 4> loops = {
        SoundLibrary::Get("toolgun_beam_loop"), SoundLibrary::Get("footstep"), SoundLibrary::Get("explosion"),
        SoundLibrary::Get("gunshot")};
    const std::shared_ptr<AudioClip> impact = SoundLibrary::Get("body_impact");
    for (int i = 0; i < Voices - 4; ++i) {
        VoiceParams p;
        p.loop = true;
        p.spatial = true;
        p.volume = 0.3f + 0.01f * static_cast<float>(i);
        const float a = 6.2831853f * static_cast<float>(i) / (Voices - 4);
        p.position = {std::cos(a) * (2.0f + static_cast<float>(i % 9)), 0, std::sin(a) * 5.0f};
        mixer.Play(static_cast<AudioOwner>(i + 1), loops[static_cast<size_t>(i) % loops.size()], p);
    }
    std::vector<float> out(static_cast<size_t>(BlockFrames) * 2);
    float yaw = 0.0f;
    const auto step = [&] {
        yaw += 0.01f;
        mixer.SetListener({0, 1, 0}, glm::angleAxis(yaw, glm::vec3(0, 1, 0)), 1.0f);
        while (mixer.ActiveVoices() < Voices) {
            VoiceParams p;
            p.spatial = true;
            p.position = {std::sin(yaw) * 3.0f, 0, 2.0f};
            if (mixer.PlayOneShot(0, impact, p) < 0) break;
        }
        silent->Render(out, 2, Rate);
        mixer.Advance(Block);
        benchmark::DoNotOptimize(out.data());
    };
    for (int i = 0; i < 200; ++i) step();  // warm: every voice has started once

    uint64_t allocs = 0, blocks = 0;
    double seconds = 0;
    float peak = 0;
    for (auto _ : state) {
        const uint64_t before = AllocCounter::Count();
        const double t0 = Bench::ThreadSeconds();
        step();
        seconds += Bench::ThreadSeconds() - t0;
        allocs += AllocCounter::Count() - before;
        ++blocks;
        for (float s : out) peak = std::max(peak, std::fabs(s));
    }
    state.counters["audio_mix_us"] = seconds * 1e6 / static_cast<double>(blocks);
    state.counters["audio_allocs_per_block"] = static_cast<double>(allocs) / static_cast<double>(blocks);
    state.counters["audio_voices"] = mixer.ActiveVoices();
    state.counters["audio_limiter_gain"] = mixer.LimiterGain();
    state.counters["audio_peak"] = peak;
}
BENCHMARK(BmAudioMix64Voices)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// What the live game adds on a device, where OpenAL mixes: the mixer's own step over 64 voices
// (the limiter's reckoning, the voice clocks, the listener), without the software mix.
static void BmAudioMixerStep64Voices(benchmark::State& state) {
    AudioMixer mixer(std::make_unique<SilentAudioBackend>(Voices));
    const std::shared_ptr<AudioClip> loop = SoundLibrary::Get("toolgun_beam_loop");
    const std::shared_ptr<AudioClip> impact = SoundLibrary::Get("body_impact");
    for (int i = 0; i < Voices - 4; ++i) {
        VoiceParams p;
        p.loop = true;
        p.spatial = true;
        p.position = {static_cast<float>(i % 8) - 4.0f, 0, static_cast<float>(i / 8)};
        mixer.Play(static_cast<AudioOwner>(i + 1), loop, p);
    }
    float yaw = 0.0f;
    const auto step = [&] {
        yaw += 0.01f;
        mixer.SetListener({0, 1, 0}, glm::angleAxis(yaw, glm::vec3(0, 1, 0)), 1.0f);
        while (mixer.ActiveVoices() < Voices)
            if (mixer.PlayOneShot(0, impact, VoiceParams{}) < 0) break;
        mixer.Advance(1.0 / 60.0);
    };
    for (int i = 0; i < 120; ++i) step();
    uint64_t allocs = 0, frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        const uint64_t before = AllocCounter::Count();
        const double t0 = Bench::ThreadSeconds();
        step();
        seconds += Bench::ThreadSeconds() - t0;
        allocs += AllocCounter::Count() - before;
        ++frames;
    }
    state.counters["audio_step_us"] = seconds * 1e6 / static_cast<double>(frames);
    state.counters["audio_step_allocs"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BmAudioMixerStep64Voices)->Iterations(2000)->Unit(benchmark::kMicrosecond);
