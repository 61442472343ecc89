// The synthesised sounds cannot be listened to in a test, so they are held to numbers that
// separate a clean sound from a broken one: level, no clipping, no DC, clean ends, length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

#include "engine/audio/synth/Dsp.h"
#include "engine/audio/synth/MusicSynth.h"
#include "engine/audio/synth/SoundSynth.h"

using namespace Engine;

namespace {

// Filled by Measure in one pass. With no samples in range the numbers stay at zero and finite
// stays true, so a check with an upper limit passes on an empty range while one with a lower limit
// fails.
struct Levels {
    float peak = 0;
    double rms = 0;
    double mean = 0;
    int clipped = 0;
    bool finite = true;
};

// Looks at every stride-th value from begin up to end. The default end is cut to the size of the
// vector, so it means "to the last sample". For interleaved stereo a stride of 2 picks one
// channel: begin 0 takes the left, begin 1 the right.
Levels Measure(const std::vector<float>& s, size_t begin = 0, size_t end = SIZE_MAX, size_t stride = 1) {
    Levels l;
    end = std::min(end, s.size());
    size_t n = 0;
    for (size_t i = begin; i < end; i += stride) {
        const float v = s[i];
        // Needed beside peak and clipped because comparisons with NaN are false: a NaN sample
        // would leave both of those numbers as they were.
        l.finite = l.finite && std::isfinite(v);
        l.peak = std::max(l.peak, std::fabs(v));
        // Summed in double, since a track has millions of values and a float sum would lose the
        // small squares added late.
        l.rms += static_cast<double>(v) * v;
        l.mean += v;
        l.clipped += std::fabs(v) >= 0.999f;
        ++n;
    }
    // Turns the sum of squares and the plain sum into RMS and mean. The check avoids dividing by
    // zero when the range is empty.
    if (n) {
        l.rms = std::sqrt(l.rms / static_cast<double>(n));
        l.mean /= static_cast<double>(n);
    }
    return l;
}

// Rendering a track takes a while; the music tests share one rendering of each.
struct RenderedTrack {
    MusicTrack track;
    SynthesizedSound sound;
};
// The static local is filled on the first call, and later calls return a reference to the same
// vector. A reference into it therefore stays valid for the rest of the test run, whichever music
// test comes first.
const std::vector<RenderedTrack>& Tracks() {
    static const std::vector<RenderedTrack> Tracks = [] {
        std::vector<RenderedTrack> t;
        for (const MusicTrack& track : {MusicSynth::Groove(), MusicSynth::Builder(), MusicSynth::Arena()})
            t.push_back({track, MusicSynth::Render(track)});
        return t;
    }();
    return Tracks;
}

}  // namespace

// Music names are passed over because tracks are stereo and at least 20 seconds long, which the
// mono and 2.5 second limits here would reject. SCOPED_TRACE adds the name of the effect to each
// failure.
TEST(SoundSynth, EveryEffectIsCleanAndAudible) {
    for (std::string_view name : SoundSynth::Names()) {
        if (std::find(SoundSynth::MusicNames().begin(), SoundSynth::MusicNames().end(), name) !=
            SoundSynth::MusicNames().end())
            continue;
        SCOPED_TRACE(std::string(name));
        SynthesizedSound s;
        ASSERT_TRUE(SoundSynth::Generate(name, s));
        EXPECT_EQ(s.channels, 1);
        EXPECT_EQ(s.rate, 44100);
        // Dividing the sample count by the rate gives seconds just for mono sound. At 44100 Hz the
        // limits below are 1764 and 110250 samples.
        const float seconds = static_cast<float>(s.samples.size()) / static_cast<float>(s.rate);
        EXPECT_GE(seconds, 0.04f);
        EXPECT_LE(seconds, 2.5f);
        const Levels l = Measure(s.samples);
        EXPECT_TRUE(l.finite);
        EXPECT_EQ(l.clipped, 0);
        EXPECT_LE(l.peak, 0.96f);
        EXPECT_GE(l.peak, 0.45f);
        EXPECT_GT(l.rms, 0.02);  // not a silent click
        // A mean away from zero is a DC offset, which uses up headroom and can click when the
        // sound starts or stops.
        EXPECT_LT(std::fabs(l.mean), 0.005);
        // A loop has no silent ends to check. What counts there is the step from its last sample
        // to its first, which the beam loop test measures.
        if (!s.loop) {
            // A sound that starts or stops on a non-zero sample clicks.
            EXPECT_LT(std::fabs(s.samples.front()), 0.01f);
            EXPECT_LT(std::fabs(s.samples.back()), 0.01f);
        }
    }
}

TEST(SoundSynth, UnknownNameIsRefused) {
    SynthesizedSound s;
    EXPECT_FALSE(SoundSynth::Generate("kazoo", s));
}

// The comparison is exact, without a tolerance. Noise whose state carried over from one call to
// the next would make the second explosion differ and fail here.
TEST(SoundSynth, SameSamplesEveryTime) {
    SynthesizedSound a, b;
    ASSERT_TRUE(SoundSynth::Generate("explosion", a));
    ASSERT_TRUE(SoundSynth::Generate("explosion", b));
    EXPECT_EQ(a.samples, b.samples);
    SynthesizedSound step1, step2;
    SoundSynth::Generate("footstep", step1);
    SoundSynth::Generate("footstep_2", step2);
    EXPECT_NE(step1.samples, step2.samples);  // variants really differ
}

TEST(SoundSynth, BeamLoopJoinsWithoutASeam) {
    const SynthesizedSound s = SoundSynth::ToolGunBeamLoop();
    ASSERT_TRUE(s.loop);
    // Two seconds at 44100 Hz in one channel are 2 * 44100 = 88200 samples.
    EXPECT_EQ(s.samples.size(), 88200u);  // exactly two seconds
    std::vector<float> steps;
    // Collects the size of each step between neighbouring samples, the measure that the jump
    // across the loop point is held against.
    for (size_t i = 1; i < s.samples.size(); ++i) steps.push_back(std::fabs(s.samples[i] - s.samples[i - 1]));
    std::sort(steps.begin(), steps.end());
    // This is the 99th percentile, not the average: of 88199 sorted steps it takes index 87317.
    // The seam may thus be as large as the steeper moves inside the sound, but not larger than
    // nearly all of them.
    const float typicalStep = steps[steps.size() * 99 / 100];
    const float seam = std::fabs(s.samples.front() - s.samples.back());
    EXPECT_LE(seam, typicalStep);
}

TEST(MusicSynth, TracksAreLongCleanStereoAndEndInSilence) {
    // Equal sizes here, together with the lookup of each name below, show that the two lists match
    // as long as the track names are distinct.
    ASSERT_EQ(SoundSynth::MusicNames().size(), Tracks().size());
    for (const RenderedTrack& rendered : Tracks()) {
        SCOPED_TRACE(std::string(rendered.track.name));
        EXPECT_NE(std::find(SoundSynth::MusicNames().begin(), SoundSynth::MusicNames().end(), rendered.track.name),
                  SoundSynth::MusicNames().end());
        const SynthesizedSound& s = rendered.sound;
        ASSERT_EQ(s.channels, 2);
        // Samples are interleaved left and right, so one frame is two values and the length in
        // seconds comes from frames, not from the vector size.
        const size_t frames = s.samples.size() / 2;
        const float seconds = static_cast<float>(frames) / static_cast<float>(s.rate);
        EXPECT_GE(seconds, 20.0f);
        EXPECT_LE(seconds, 45.0f);
        const Levels all = Measure(s.samples);
        EXPECT_EQ(all.clipped, 0);
        EXPECT_LE(all.peak, 0.9f);
        EXPECT_GT(all.rms, 0.08);
        EXPECT_LT(std::fabs(all.mean), 0.002);
        // Playlist joins: silent at both ends.
        EXPECT_LT(Measure(s.samples, 0, 88).rms, 0.01);
        // The last 882 values are 441 stereo frames, 10 ms at 44100 Hz. The 88 values checked at
        // the start are 44 frames, about 1 ms, so the music may begin almost at once but must fade
        // out fully.
        EXPECT_LT(Measure(s.samples, s.samples.size() - 882).rms, 0.01);
        // Both channels carry the music, and they are not identical (there is some width).
        const Levels left = Measure(s.samples, 0, SIZE_MAX, 2);
        const Levels right = Measure(s.samples, 1, SIZE_MAX, 2);
        // The loudness of the two channels may differ by up to 30 percent of the left one, so
        // panned instruments pass but a nearly silent side does not.
        EXPECT_NEAR(left.rms, right.rms, left.rms * 0.3);
        double diff = 0;
        // The average distance between left and right would be exactly 0 for a mono mix copied to
        // both channels.
        for (size_t i = 0; i < frames; ++i) diff += std::fabs(s.samples[2 * i] - s.samples[2 * i + 1]);
        EXPECT_GT(diff / static_cast<double>(frames), 0.005);
    }
}

TEST(MusicSynth, TracksHaveBassHighsAndARepeatingBar) {
    for (const RenderedTrack& rendered : Tracks()) {
        const MusicTrack& track = rendered.track;
        SCOPED_TRACE(std::string(track.name));
        const SynthesizedSound& s = rendered.sound;
        const size_t frames = s.samples.size() / 2;
        std::vector<float> mono(frames);
        for (size_t i = 0; i < frames; ++i) mono[i] = 0.5f * (s.samples[2 * i] + s.samples[2 * i + 1]);
        // Bass below 150 Hz and cymbals above 6 kHz both carry real energy.
        Dsp::OnePole low, high;
        // The filters keep state from sample to sample, so each has its own object and the samples
        // must be fed in order.
        low.Set(150.0f, 44100.0f);
        high.Set(6000.0f, 44100.0f);
        double lowEnergy = 0, highEnergy = 0;
        for (float v : mono) {
            const float l = low.Low(v);
            const float h = high.High(v);
            lowEnergy += static_cast<double>(l) * l;
            highEnergy += static_cast<double>(h) * h;
        }
        EXPECT_GT(std::sqrt(lowEnergy / static_cast<double>(frames)), 0.05);
        EXPECT_GT(std::sqrt(highEnergy / static_cast<double>(frames)), 0.005);
        // Rhythm: note onsets (rises of the 10 ms loudness envelope above 300 Hz, where bass
        // ripple does not blur them) line up again one bar later, and not at an off-grid lag.
        Dsp::OnePole cut;
        cut.Set(300.0f, 44100.0f);
        // 441 samples are 10 ms at 44100 Hz. The lag calculation below divides by 0.01 for the
        // same reason, so the two must change together.
        const size_t hop = 441;
        std::vector<double> onset;
        double previous = 0;
        // A last piece shorter than a full hop is left out, as its loudness would not compare with
        // the others.
        for (size_t i = 0; i + hop <= frames; i += hop) {
            double e = 0;
            for (size_t k = i; k < i + hop; ++k) {
                const double v = cut.High(mono[k]);
                e += v * v;
            }
            e = std::sqrt(e / static_cast<double>(hop));
            // Falls in loudness count as 0, so decaying notes leave no trace and the list holds
            // just the attacks.
            onset.push_back(std::max(0.0, e - previous));
            previous = e;
        }
        const double mean = std::accumulate(onset.begin(), onset.end(), 0.0) / static_cast<double>(onset.size());
        // Without removing the mean, a list with no negative values would correlate positively at
        // nearly any lag and the comparison below would mean little.
        for (double& o : onset) o -= mean;
        // Compares the onsets with themselves shifted by the lag, over the part where both exist.
        // A lag of 2 seconds becomes 200 hops. Dividing by the energies of both parts keeps the
        // result between -1 and 1, so loud and quiet tracks can share one threshold.
        auto correlation = [&](double lagSeconds) {
            const size_t lag = static_cast<size_t>(std::lround(lagSeconds / 0.01));
            double sum = 0, a = 0, b = 0;
            for (size_t i = 0; i + lag < onset.size(); ++i) {
                sum += onset[i] * onset[i + lag];
                a += onset[i] * onset[i];
                b += onset[i + lag] * onset[i + lag];
            }
            return sum / std::sqrt(a * b);
        };
        const double bar = 4.0 * track.SecondsPerBeat();
        EXPECT_GT(correlation(bar), 0.25);
        // 1.37 beats falls on no half, third or quarter of a beat. The required margin of 0.2
        // rejects a sound that resembles itself at any shift without having a rhythm.
        EXPECT_GT(correlation(bar), correlation(track.SecondsPerBeat() * 1.37) + 0.2);
    }
}

TEST(MusicSynth, MelodiesAndBassStayInKey) {
    struct Case {
        MusicTrack track;
        std::set<int> scale;  // pitch classes
    };
    const std::vector<Case> cases = {
        {MusicSynth::Groove(), {9, 11, 0, 2, 4, 5, 7}},   // A natural minor
        {MusicSynth::Builder(), {0, 2, 4, 5, 7, 9, 11}},  // C major
        {MusicSynth::Arena(), {2, 4, 5, 7, 9, 10, 0}},    // D natural minor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.track.name));
        EXPECT_FALSE(c.track.lead.empty());
        EXPECT_FALSE(c.track.bass.empty());
        EXPECT_FALSE(c.track.drums.empty());
        // Drums are left out because their notes are not checked against a scale. Pad and pluck
        // may be empty, in which case their loops check nothing.
        for (const auto* part : {&c.track.lead, &c.track.bass, &c.track.pad, &c.track.pluck})
            for (const MusicNote& n : *part) {
                // The remainder by 12 drops the octave and leaves the pitch class, with 0 for C.
                // Pitch 57 gives 9, an A, which all three scales contain.
                EXPECT_TRUE(c.scale.count(n.pitch % 12)) << "pitch " << n.pitch << " at beat " << n.beat;
                // A bar has four beats here, as in the rhythm test. A note may ring on past the
                // last bar but must start before its end.
                EXPECT_LT(n.beat, static_cast<float>(c.track.bars * 4));
            }
    }
}
