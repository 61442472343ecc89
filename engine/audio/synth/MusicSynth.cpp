/*
 * Composes the music tracks as lists of notes and drum hits timed in beats, and renders such a
 * track to stereo samples. Find picks a track by name; Render turns beats into seconds and lets
 * the instrument functions add each note into a mono bus per group. The buses are then panned into
 * left and right, with a share sent to the reverb, and echo, reverb, saturation and Dsp::Finish
 * follow in that order. Nothing is kept between calls and the noise seeds are fixed, so a track
 * renders the same each time.
 */
#include "engine/audio/synth/MusicSynth.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/synth/Dsp.h"

namespace Engine {
namespace {

using namespace Dsp;

constexpr float R = static_cast<float>(SoundSynth::Rate);
// Frames adds this to the length of the bars, and the closing fade in Render is a part of it, so
// the two stay in step.
constexpr float TailSeconds = 1.6f;  // echo and reverb ring out after the last bar

using Chord = std::array<int, 3>;

// Beat and length count in beats, beat from the start of its bar; pitch is a MIDI note number.
struct PhraseNote {
    int bar;  // within the phrase
    float beat;
    float length;
    int pitch;
};

// Places a phrase on the track's time line at four beats to the bar: with firstBar 12, a note in
// bar 2 at beat 1.5 lands on (12 + 2) * 4 + 1.5 = 57.5.
void AddPhrase(std::vector<MusicNote>& out, int firstBar, std::initializer_list<PhraseNote> notes, float velocity = 1) {
    for (const PhraseNote& n : notes)
        out.push_back({static_cast<float>((firstBar + n.bar) * 4) + n.beat, n.length, n.pitch, velocity});
}

// One chord per bar, each of its three notes held for the full four beats. The progression repeats
// when the bars outnumber it, so 16 bars play four chords four times. It must not be empty, as its
// size is the divisor.
void AddChordBars(std::vector<MusicNote>& pad, const std::vector<Chord>& progression, int firstBar, int bars) {
    for (int b = 0; b < bars; ++b) {
        const Chord& c = progression[static_cast<size_t>(b) % progression.size()];
        for (int p : c) pad.push_back({static_cast<float>((firstBar + b) * 4), 4.0f, p, 0.8f});
    }
}

// Beats count from the start of the bar: bar 3 with beat 3.75 gives 15.75.
void AddDrums(std::vector<DrumHit>& out, int bar, Drum drum, std::initializer_list<float> beats, float velocity = 1) {
    for (float beat : beats) out.push_back({static_cast<float>(bar * 4) + beat, drum, velocity});
}

// Negative times are lifted to 0 first, because casting a negative float to an unsigned type is
// undefined.
size_t Frame(float seconds) { return static_cast<size_t>(std::max(0.0f, seconds) * R); }

// ---- instruments: each renders one note into a mono bus ----

void RenderBass(std::vector<float>& bus, float start, float length, int pitch, float velocity, BassVoice voice) {
    const float hz = MidiToHz(static_cast<float>(pitch));
    constexpr float Release = 0.06f;
    const size_t begin = Frame(start);
    // The note sounds past its written length for the release and is cut at the end of the bus.
    // One that starts beyond the bus gives begin >= end and renders nothing.
    const size_t end = std::min(bus.size(), Frame(start + length + Release));
    Oscillator saw;
    saw.SetFrequency(hz, R);
    Svf lp;
    for (size_t i = begin; i < end; ++i) {
        const float t = static_cast<float>(i - begin) / R;
        float v;
        // The cut-off drops from 1580 Hz towards 180 Hz, reaching about 695 Hz after 0.09 s, which
        // gives the note its bite. Offset 0 is a multiple of 16, so the filter has its
        // coefficients before the first sample passes.
        if (voice == BassVoice::Saw) {
            // The filter sweep is slow next to the sample rate; new coefficients every 16
            // samples sound the same and cost a sixteenth.
            if ((i - begin) % 16 == 0) lp.Set(180.0f + 1400.0f * std::exp(-t / 0.09f), 1.2f, R);
            // The sine bypasses the filter and holds up the fundamental as the cut-off falls. Sine
            // takes its phase in cycles, not radians, hence plain t * hz.
            v = lp.Low(saw.Saw()) * 0.7f + Sine(t * hz) * 0.5f;
            v *= Adsr(t, 0.004f, 0.15f, 0.6f, length, Release);
        } else {
            // A pure sub vanishes on phone speakers; the triangle's overtones keep the line
            // audible there, and the saturation adds a little more.
            v = SoftClip(Sine(t * hz) * 0.8f + saw.Triangle() * 0.45f) * 0.8f;
            v *= Adsr(t, 0.01f, 0.3f, 0.8f, length, Release);
        }
        // Added, not assigned: the release of one note overlaps the start of the next.
        bus[i] += v * velocity;
    }
}

void RenderPad(std::vector<float>& bus, float start, float length, int pitch, float velocity) {
    const float hz = MidiToHz(static_cast<float>(pitch));
    constexpr float Release = 0.5f;
    const size_t begin = Frame(start);
    const size_t end = std::min(bus.size(), Frame(start + length + Release));
    std::array<Oscillator, 3> saws;
    // 0.4 percent either way makes the three saws drift against each other: around 440 Hz the
    // outer ones lie about 1.76 Hz off the middle one, heard as a slow shimmer.
    constexpr std::array<float, 3> Detune = {0.996f, 1.0f, 1.004f};
    for (size_t k = 0; k < saws.size(); ++k) {
        saws[k].SetFrequency(hz * Detune[k], R);
        // Starting phases of 0, 0.31 and 0.62 keep the three saws from jumping together at the
        // start of the note.
        saws[k].SetPhase(0.31f * static_cast<float>(k));
    }
    Svf lp;
    lp.Set(1300.0f, 0.7f, R);
    for (size_t i = begin; i < end; ++i) {
        const float t = static_cast<float>(i - begin) / R;
        const float v = saws[0].Saw() + saws[1].Saw() + saws[2].Saw();
        // The slow attack swells each chord in while the half-second release of the one before
        // fades out, so chord changes blend. The 0.18 makes up for three summed saws, in a chord
        // of three notes.
        bus[i] += lp.Low(v) * 0.18f * velocity * Adsr(t, 0.35f, 0.6f, 0.8f, length, Release);
    }
}

void RenderLead(std::vector<float>& bus, float start, float length, int pitch, float velocity, LeadVoice voice) {
    const float hz = MidiToHz(static_cast<float>(pitch));
    // The bell rings on well after its written length; the other voices stop soon after it.
    const float release = voice == LeadVoice::Bell ? 0.6f : 0.08f;
    const size_t begin = Frame(start);
    const size_t end = std::min(bus.size(), Frame(start + length + release));
    Oscillator osc, osc2;
    Svf lp;
    // Only the saw and pulse voices run through this filter; the bell makes its own tone and
    // bypasses it.
    lp.Set(voice == LeadVoice::Saw ? 2400.0f : 3500.0f, 0.9f, R);
    for (size_t i = begin; i < end; ++i) {
        const float t = static_cast<float>(i - begin) / R;
        // Vibrato creeps in on held notes only, as a singer would; a bell has none.
        const float vibrato =
            voice == LeadVoice::Bell ? 0.0f : std::clamp((t - 0.15f) / 0.2f, 0.0f, 1.0f) * 0.012f * Sine(t * 5.5f);
        // The vibrato starts after 0.15 s and is at full depth from 0.35 s on, 1.2 percent either
        // way at 5.5 Hz. A note is at half depth 0.25 s in; at 440 Hz full depth is about 5.3 Hz.
        const float f = hz * (1.0f + vibrato);
        float v;
        if (voice == LeadVoice::Bell) {
            // The bell decays from its strike whatever its length. Once the written length is
            // over, a linear ramp is multiplied in, which reaches zero just as the loop ends and
            // so avoids a click.
            const float env =
                AttackDecay(t, 0.003f, 0.5f) * (t < length ? 1.0f : std::max(0.0f, 1.0f - (t - length) / release));
            // Phase modulation by a sine at twice the pitch. Its depth follows the envelope, so
            // the strike is bright and the ringing tail turns towards a pure sine. The depth is in
            // radians, so it is divided by TwoPi before it joins a phase in cycles.
            const float mod = Sine(t * f * 2.0f) * 1.8f * env;
            v = (Sine(t * f + mod / TwoPi) * 0.8f + Sine(t * f * 2.0f) * 0.15f * env) * env;
        } else if (voice == LeadVoice::Saw) {
            // The oscillator adds up its own phase, so changing the frequency at every sample
            // bends the pitch smoothly. A phase computed as t * f would swing further the longer
            // the note is held.
            osc.SetFrequency(f, R);
            osc2.SetFrequency(f * 1.005f, R);
            v = lp.Low(osc.Saw() * 0.5f + osc2.Saw() * 0.5f) * Adsr(t, 0.02f, 0.3f, 0.75f, length, release);
        } else {
            osc.SetFrequency(f, R);
            v = lp.Low(osc.Pulse(0.35f)) * 0.6f * Adsr(t, 0.008f, 0.2f, 0.7f, length, release);
        }
        bus[i] += v * 0.5f * velocity;
    }
}

void RenderPluck(std::vector<float>& bus, float start, float length, int pitch, float velocity) {
    const float hz = MidiToHz(static_cast<float>(pitch));
    constexpr float Decay = 0.22f;
    const size_t begin = Frame(start);
    // A pluck always gets at least 0.66 s, however short its written length, so it can ring out.
    const size_t end = std::min(bus.size(), Frame(start + std::max(length, Decay * 3.0f)));
    Oscillator saw;
    saw.SetFrequency(hz, R);
    Svf lp;
    for (size_t i = begin; i < end; ++i) {
        const float t = static_cast<float>(i - begin) / R;
        // The cut-off falls from 4300 Hz towards 300 Hz, updated every 16 samples as in the bass,
        // so the note starts bright and dulls quickly.
        if ((i - begin) % 16 == 0) lp.Set(300.0f + 4000.0f * std::exp(-t / 0.07f), 1.0f, R);
        // Full until 0.55 s, then down to zero at 0.66 s. A longer written length therefore adds
        // only silence.
        const float tail = 1.0f - std::clamp((t - Decay * 2.5f) / (Decay * 0.5f), 0.0f, 1.0f);
        bus[i] += lp.Low(saw.Saw()) * 0.35f * velocity * AttackDecay(t, 0.002f, Decay) * tail;
    }
}

// A hit has a fixed duration per drum instead of a written length. The seed selects the hit's
// noise, so the same seed gives the same samples.
void RenderDrum(std::vector<float>& bus, float start, Drum drum, float velocity, uint32_t seed) {
    const float seconds = drum == Drum::Crash ? 1.6f : (drum == Drum::OpenHat ? 0.35f : 0.4f);
    const size_t begin = Frame(start);
    const size_t end = std::min(bus.size(), begin + Frame(seconds));
    Noise noise(seed);
    Svf band;
    OnePole hp;
    float phase = 0.0f;
    // The filters are fixed for the whole hit, so they are set once here. Kick and tom build their
    // sound from a swept sine and need neither.
    switch (drum) {
        case Drum::Snare: band.Set(1800.0f, 0.8f, R); break;
        case Drum::Clap: band.Set(1200.0f, 1.2f, R); break;
        case Drum::ClosedHat:
        case Drum::OpenHat: hp.Set(7000.0f, R); break;
        case Drum::Crash: hp.Set(5000.0f, R); break;
        default: break;
    }
    for (size_t i = begin; i < end; ++i) {
        const float t = static_cast<float>(i - begin) / R;
        // The last fifth of the hit fades linearly to zero. The crash needs it most: its own decay
        // still stands at about a tenth of full level after 1.6 s and would end in a click.
        const float fade = 1.0f - std::clamp((t - seconds * 0.8f) / (seconds * 0.2f), 0.0f, 1.0f);
        float v = 0.0f;
        switch (drum) {
            case Drum::Kick:
                // The pitch falls from 158 Hz towards 48 Hz and is near 88 Hz after 0.03 s. Phase
                // is summed step by step because the frequency changes all the time. The noise
                // added below lasts a few milliseconds and gives the click of the beater.
                phase += (48.0f + 110.0f * std::exp(-t / 0.03f)) / R;
                v = Sine(phase) * AttackDecay(t, 0.001f, 0.22f) +
                    noise.Next() * 0.15f * AttackDecay(t, 0.0002f, 0.002f);
                break;
            case Drum::Snare:
                // Band-passed noise is the rattle; the 190 Hz sine, which dies away twice as fast,
                // is the drum's body.
                v = band.Band(noise.Next()) * 1.4f * AttackDecay(t, 0.001f, 0.11f) +
                    Sine(t * 190.0f) * 0.5f * AttackDecay(t, 0.001f, 0.05f);
                break;
            case Drum::Clap: {
                // Three quick slaps and a short tail, as hands never hit exactly together.
                const float n = band.Band(noise.Next()) * 1.8f;
                // The slaps begin at 0, 10 and 20 ms and the tail at 20 ms; AttackDecay is 0
                // before its start. Taking the largest instead of the sum keeps the envelope from
                // rising above 1 where they overlap.
                float env = AttackDecay(t - 0.02f, 0.001f, 0.09f);
                for (int k = 0; k < 3; ++k)
                    env = std::max(env, AttackDecay(t - 0.01f * static_cast<float>(k), 0.0005f, 0.006f));
                v = n * env;
                break;
            }
            case Drum::ClosedHat: v = hp.High(noise.Next()) * AttackDecay(t, 0.0005f, 0.025f) * 0.5f; break;
            case Drum::OpenHat: v = hp.High(noise.Next()) * AttackDecay(t, 0.001f, 0.15f) * 0.4f; break;
            case Drum::Crash: v = hp.High(noise.Next()) * AttackDecay(t, 0.002f, 0.7f) * 0.35f; break;
            case Drum::Tom:
                // The same sweep as the kick but higher and slower, from 155 Hz towards 95 Hz.
                phase += (95.0f + 60.0f * std::exp(-t / 0.05f)) / R;
                v = Sine(phase) * AttackDecay(t, 0.001f, 0.18f) * 0.8f;
                break;
        }
        bus[i] += v * velocity * fade;
    }
}

// ---- effects ----

// Feedback echo at a musical interval; the repeats darken as real tape echoes do.
void Echo(const std::vector<float>& in, std::vector<float>& outLeft, std::vector<float>& outRight, float delaySeconds,
          float feedback, float mix) {
    const size_t d = Frame(delaySeconds);
    // As long as the whole input, so a delayed sample is a plain look-back by d with no ring
    // buffer to wrap.
    std::vector<float> line(in.size(), 0.0f);
    OnePole tone;
    tone.Set(2500.0f, R);
    for (size_t i = 0; i < in.size(); ++i) {
        const float delayed = i >= d ? line[i - d] : 0.0f;
        // Each trip round the loop is filtered again and scaled by the feedback. With 0.35 and a
        // mix of 0.3, the repeats come out at about 0.3, 0.105 and 0.037 of the input, less what
        // the filter takes. Feedback must stay below 1 or the repeats would grow.
        line[i] = in[i] + tone.Low(delayed) * feedback;
        // Repeats alternate sides for a little width.
        const bool odd = (i / std::max<size_t>(d, 1)) % 2 == 1;
        // Only the repeats are added here; the dry signal reaches the outputs through Render. The
        // louder side swaps every d samples, so successive repeats of one note fall on opposite
        // sides.
        outLeft[i] += delayed * mix * (odd ? 0.6f : 1.0f);
        outRight[i] += delayed * mix * (odd ? 1.0f : 0.6f);
    }
}

// Schroeder room: parallel damped combs into series all-passes, with slightly different
// lengths per side so the room sounds wide.
void Reverb(const std::vector<float>& in, std::vector<float>& outLeft, std::vector<float>& outRight, float mix) {
    // Delay lengths in samples. They differ so that the combs' echoes fall between one another
    // instead of piling up on one pitch.
    constexpr std::array<int, 4> Combs = {1557, 1617, 1491, 1422};
    constexpr std::array<int, 2> AllPasses = {225, 556};
    for (int side = 0; side < 2; ++side) {
        // The right side's delays are all 23 samples longer, so the two sides never carry the same
        // echoes.
        const int spread = side == 0 ? 0 : 23;
        std::vector<float> wet(in.size(), 0.0f);
        for (int length : Combs) {
            const size_t n = static_cast<size_t>(length + spread);
            std::vector<float> buffer(n, 0.0f);
            float damp = 0.0f;
            size_t pos = 0;
            for (size_t i = 0; i < in.size(); ++i) {
                // Read before the slot is overwritten, which makes the delay exactly n samples.
                const float out = buffer[pos];
                // A low-pass inside the feedback loop: high frequencies lose more on each pass, as
                // in a furnished room. Its weights add up to 1, so the loop's gain is at most 0.78
                // and the sound dies away.
                damp = out * 0.7f + damp * 0.3f;
                buffer[pos] = in[i] + damp * 0.78f;
                // A quarter from each of the four combs.
                wet[i] += out * 0.25f;
                if (++pos == n) pos = 0;
            }
        }
        // These run in place and in series, the second on the output of the first, and smear the
        // combs' separate echoes into a denser tail.
        for (int length : AllPasses) {
            const size_t n = static_cast<size_t>(length + spread);
            std::vector<float> buffer(n, 0.0f);
            size_t pos = 0;
            for (float& s : wet) {
                const float b = buffer[pos];
                const float out = -s + b;
                buffer[pos] = s + b * 0.5f;
                s = out;
                if (++pos == n) pos = 0;
            }
        }
        std::vector<float>& out = side == 0 ? outLeft : outRight;
        for (size_t i = 0; i < in.size(); ++i) out[i] += wet[i] * mix;
    }
}

}  // namespace

// ---- tracks ----

MusicTrack MusicSynth::Groove() {
    MusicTrack t;
    t.name = "music_groove";
    t.tempo = 112;
    t.bars = 16;
    t.leadVoice = LeadVoice::Pulse;
    t.bassVoice = BassVoice::Saw;
    // Am, F, C and G, voiced so that each note stays put or moves by a small step to the next
    // chord. The roots below use the same order; both are picked by bar % 4, so they must be
    // changed together.
    const std::vector<Chord> chords = {Chord{57, 60, 64}, Chord{57, 60, 65}, Chord{55, 60, 64}, Chord{55, 59, 62}};
    const std::array<int, 4> roots = {45, 41, 36, 43};  // A2 F2 C2 G2
    AddChordBars(t.pad, chords, 0, t.bars);
    for (int bar = 0; bar < t.bars; ++bar) {
        const int r = roots[static_cast<size_t>(bar % 4)];
        // The first two bars are an intro of pad and hats only.
        if (bar >= 2) {
            // Semitones above the root for eight eighth notes: 12 is the octave, 7 the fifth. In a
            // bar with root 45 the line runs 45, 45, 57, 45, 45, 52, 57, 45.
            constexpr std::array<int, 8> Steps = {0, 0, 12, 0, 0, 7, 12, 0};
            for (int s = 0; s < 8; ++s)
                t.bass.push_back({static_cast<float>(bar * 4) + 0.5f * static_cast<float>(s), 0.42f,
                                  r + Steps[static_cast<size_t>(s)], s % 2 == 0 ? 1.0f : 0.75f});
            AddDrums(t.drums, bar, Drum::Kick, {0.0f, 2.0f, 2.5f});
            AddDrums(t.drums, bar, Drum::Snare, {1.0f, 3.0f}, 0.9f);
            // A soft extra snare leads out of every fourth bar into the next round of the chords.
            if (bar % 4 == 3) AddDrums(t.drums, bar, Drum::Snare, {3.75f}, 0.5f);
        }
        // The off-beat eighths are the louder ones, which gives the groove its lift.
        for (int h = 0; h < 8; ++h)
            AddDrums(t.drums, bar, Drum::ClosedHat, {0.5f * static_cast<float>(h)}, h % 2 ? 0.9f : 0.55f);
        if (bar % 2 == 1) AddDrums(t.drums, bar, Drum::OpenHat, {3.5f}, 0.7f);
    }
    AddDrums(t.drums, 8, Drum::Crash, {0.0f});
    // A minor pentatonic call (bars 4-7, 12-15) and answer (bars 8-11).
    for (int first : {4, 12})
        AddPhrase(t.lead, first,
                  {
                      {0, 0.0f, 1.0f, 76},
                      {0, 1.0f, 0.5f, 74},
                      {0, 1.5f, 0.5f, 72},
                      {0, 2.0f, 1.0f, 69},
                      {0, 3.0f, 0.5f, 72},
                      {0, 3.5f, 0.5f, 74},
                      {1, 0.0f, 2.0f, 72},
                      {1, 2.0f, 1.0f, 69},
                      {1, 3.0f, 1.0f, 67},
                      {2, 0.0f, 1.0f, 76},
                      {2, 1.0f, 0.5f, 79},
                      {2, 1.5f, 0.5f, 76},
                      {2, 2.0f, 1.0f, 74},
                      {2, 3.0f, 1.0f, 72},
                      {3, 0.0f, 3.0f, 74},
                      {3, 3.0f, 0.5f, 71},
                      {3, 3.5f, 0.5f, 74},
                  });
    AddPhrase(t.lead, 8,
              {
                  {0, 0.0f, 1.0f, 81},
                  {0, 1.0f, 0.5f, 79},
                  {0, 1.5f, 0.5f, 76},
                  {0, 2.0f, 1.0f, 74},
                  {0, 3.0f, 1.0f, 76},
                  {1, 0.0f, 1.0f, 72},
                  {1, 1.0f, 0.5f, 74},
                  {1, 1.5f, 0.5f, 72},
                  {1, 2.0f, 2.0f, 69},
                  {2, 0.0f, 0.5f, 67},
                  {2, 0.5f, 0.5f, 69},
                  {2, 1.0f, 1.0f, 72},
                  {2, 2.0f, 1.0f, 76},
                  {2, 3.0f, 1.0f, 79},
                  {3, 0.0f, 2.0f, 79},
                  {3, 2.0f, 1.0f, 74},
                  {3, 3.0f, 1.0f, 71},
              });
    // The last note resolves home.
    t.lead.back() = {static_cast<float>(15 * 4) + 3.0f, 1.0f, 69, 1.0f};
    return t;
}

// C, G, Am and F with a bell lead. As in Groove, chords and roots share the index bar % 4, and
// bass and drums wait for the third bar.
MusicTrack MusicSynth::Builder() {
    MusicTrack t;
    t.name = "music_builder";
    t.tempo = 124;
    t.bars = 16;
    t.leadVoice = LeadVoice::Bell;
    t.bassVoice = BassVoice::Saw;
    const std::vector<Chord> chords = {Chord{60, 64, 67}, Chord{59, 62, 67}, Chord{57, 60, 64}, Chord{57, 60, 65}};
    const std::array<int, 4> roots = {36, 43, 45, 41};  // C2 G2 A2 F2
    AddChordBars(t.pad, chords, 0, t.bars);
    for (int bar = 0; bar < t.bars; ++bar) {
        const Chord& c = chords[static_cast<size_t>(bar % 4)];
        const int r = roots[static_cast<size_t>(bar % 4)];
        // Rising arpeggio in sixteenths, an octave above the pad.
        constexpr std::array<int, 8> Arp = {0, 1, 2, 1, 0, 1, 2, 3};
        for (int s = 0; s < 16; ++s) {
            const int step = Arp[static_cast<size_t>(s % 8)];
            // Step 3 is not an index, as a chord has only three notes; it means the lowest note
            // two octaves up. The C chord gives 72, 76, 79, 76, 72, 76, 79, 84.
            const int pitch = step == 3 ? c[0] + 24 : c[static_cast<size_t>(step)] + 12;
            t.pluck.push_back(
                {static_cast<float>(bar * 4) + 0.25f * static_cast<float>(s), 0.25f, pitch, s % 4 == 0 ? 1.0f : 0.7f});
        }
        if (bar >= 2) {
            // The root falls on the downbeat and its octave on the four off-beats, between the
            // kicks on every beat.
            t.bass.push_back({static_cast<float>(bar * 4), 0.4f, r, 1.0f});
            for (int b = 0; b < 4; ++b) t.bass.push_back({static_cast<float>(bar * 4 + b) + 0.5f, 0.4f, r + 12, 0.85f});
            AddDrums(t.drums, bar, Drum::Kick, {0.0f, 1.0f, 2.0f, 3.0f});
            AddDrums(t.drums, bar, Drum::Clap, {1.0f, 3.0f}, 0.8f);
            AddDrums(t.drums, bar, Drum::OpenHat, {0.5f, 1.5f, 2.5f, 3.5f}, 0.5f);
        }
        // Sixteenths, accented at h = 2, 6, 10 and 14, which are the off-beat eighths where the
        // open hat also sounds.
        for (int h = 0; h < 16; ++h)
            AddDrums(t.drums, bar, Drum::ClosedHat, {0.25f * static_cast<float>(h)}, h % 4 == 2 ? 0.8f : 0.4f);
    }
    // The crashes mark bars 4 and 12, where the main lead phrase comes in.
    AddDrums(t.drums, 4, Drum::Crash, {0.0f});
    AddDrums(t.drums, 12, Drum::Crash, {0.0f});
    for (int first : {4, 12})
        AddPhrase(
            t.lead, first,
            {
                {0, 0.0f, 0.5f, 76}, {0, 0.5f, 0.5f, 79}, {0, 1.0f, 1.0f, 84}, {0, 2.0f, 0.5f, 79}, {0, 2.5f, 0.5f, 76},
                {0, 3.0f, 1.0f, 74}, {1, 0.0f, 0.5f, 74}, {1, 0.5f, 0.5f, 79}, {1, 1.0f, 1.0f, 83}, {1, 2.0f, 0.5f, 81},
                {1, 2.5f, 0.5f, 79}, {1, 3.0f, 1.0f, 74}, {2, 0.0f, 0.5f, 72}, {2, 0.5f, 0.5f, 76}, {2, 1.0f, 1.0f, 81},
                {2, 2.0f, 0.5f, 79}, {2, 2.5f, 0.5f, 76}, {2, 3.0f, 1.0f, 72}, {3, 0.0f, 1.0f, 69}, {3, 1.0f, 1.0f, 72},
                {3, 2.0f, 1.0f, 77}, {3, 3.0f, 0.5f, 76}, {3, 3.5f, 0.5f, 74},
            });
    AddPhrase(t.lead, 8,
              {
                  {0, 0.0f, 2.0f, 79},
                  {0, 2.0f, 1.0f, 76},
                  {0, 3.0f, 1.0f, 79},
                  {1, 0.0f, 1.0f, 81},
                  {1, 1.0f, 1.0f, 79},
                  {1, 2.0f, 2.0f, 74},
                  {2, 0.0f, 1.0f, 76},
                  {2, 1.0f, 1.0f, 81},
                  {2, 2.0f, 1.0f, 84},
                  {2, 3.0f, 1.0f, 83},
                  {3, 0.0f, 2.0f, 81},
                  {3, 2.0f, 1.0f, 79},
                  {3, 3.0f, 1.0f, 76},
              });
    t.lead.back() = {static_cast<float>(15 * 4) + 3.0f, 1.0f, 72, 1.0f};
    return t;
}

// Dm, Bb, F and C, played three times over 12 bars with the sub bass and the saw lead.
MusicTrack MusicSynth::Arena() {
    MusicTrack t;
    t.name = "music_arena";
    t.tempo = 96;
    t.bars = 12;
    t.leadVoice = LeadVoice::Saw;
    t.bassVoice = BassVoice::Sub;
    const std::vector<Chord> chords = {Chord{50, 53, 57}, Chord{50, 53, 58}, Chord{48, 53, 57}, Chord{48, 52, 55}};
    const std::array<int, 4> roots = {38, 34, 41, 36};  // D2 Bb1 F2 C2
    AddChordBars(t.pad, chords, 0, t.bars);
    for (int bar = 0; bar < t.bars; ++bar) {
        const Chord& c = chords[static_cast<size_t>(bar % 4)];
        const int r = roots[static_cast<size_t>(bar % 4)];
        // The first note ends at beat 2.4 and the second starts at 2.5; the short gap lets the
        // root be struck anew together with the kick.
        t.bass.push_back({static_cast<float>(bar * 4), 2.4f, r, 1.0f});
        t.bass.push_back({static_cast<float>(bar * 4) + 2.5f, 1.4f, r, 0.8f});
        // Only indexes 0 to 2 appear, so the chord can be read directly. The first bar runs 62,
        // 69, 65, 69 and repeats.
        constexpr std::array<int, 8> Arp = {0, 2, 1, 2, 0, 2, 1, 2};
        for (int s = 0; s < 8; ++s)
            t.pluck.push_back({static_cast<float>(bar * 4) + 0.5f * static_cast<float>(s), 0.5f,
                               c[static_cast<size_t>(Arp[static_cast<size_t>(s)])] + 12, s == 0 ? 1.0f : 0.65f});
        if (bar >= 1) {
            AddDrums(t.drums, bar, Drum::Kick, {0.0f, 0.75f, 2.5f});
            AddDrums(t.drums, bar, Drum::Snare, {2.0f});
            for (int h = 0; h < 8; ++h)
                AddDrums(t.drums, bar, Drum::ClosedHat, {0.5f * static_cast<float>(h)}, h % 2 ? 0.45f : 0.7f);
        }
        // A tom roll over the last beat of every fourth bar; those in bars 3 and 7 lead into the
        // crashes on bars 4 and 8.
        if (bar % 4 == 3) AddDrums(t.drums, bar, Drum::Tom, {3.0f, 3.25f, 3.5f, 3.75f}, 0.8f);
    }
    AddDrums(t.drums, 4, Drum::Crash, {0.0f});
    AddDrums(t.drums, 8, Drum::Crash, {0.0f});
    // The lead rests for the first four bars; this phrase and the next then fill bars 4 to 7 and 8
    // to 11.
    AddPhrase(t.lead, 4,
              {
                  {0, 0.0f, 1.0f, 69},
                  {0, 1.0f, 1.0f, 74},
                  {0, 2.0f, 2.0f, 77},
                  {1, 0.0f, 1.0f, 76},
                  {1, 1.0f, 1.0f, 74},
                  {1, 2.0f, 1.0f, 77},
                  {1, 3.0f, 1.0f, 74},
                  {2, 0.0f, 2.0f, 72},
                  {2, 2.0f, 1.0f, 69},
                  {2, 3.0f, 1.0f, 72},
                  {3, 0.0f, 3.0f, 76},
                  {3, 3.0f, 0.5f, 74},
                  {3, 3.5f, 0.5f, 76},
              });
    AddPhrase(t.lead, 8,
              {
                  {0, 0.0f, 1.0f, 77},
                  {0, 1.0f, 1.0f, 81},
                  {0, 2.0f, 0.5f, 79},
                  {0, 2.5f, 0.5f, 77},
                  {0, 3.0f, 1.0f, 76},
                  {1, 0.0f, 2.0f, 74},
                  {1, 2.0f, 1.0f, 77},
                  {1, 3.0f, 1.0f, 82},
                  {2, 0.0f, 2.0f, 81},
                  {2, 2.0f, 1.0f, 79},
                  {2, 3.0f, 1.0f, 77},
                  {3, 0.0f, 1.0f, 76},
                  {3, 1.0f, 1.0f, 79},
                  {3, 2.0f, 2.0f, 74},
              });
    return t;
}

size_t MusicSynth::Frames(const MusicTrack& track) {
    return Frame(static_cast<float>(track.bars * 4) * track.SecondsPerBeat() + TailSeconds);
}

// Builds only the note lists, which is quick; no audio is rendered. An unknown name returns false
// and leaves `out` untouched.
bool MusicSynth::Find(std::string_view name, MusicTrack& out) {
    if (name == "music_groove") out = Groove();
    else if (name == "music_builder") out = Builder();
    else if (name == "music_arena") out = Arena();
    else return false;
    return true;
}

SynthesizedSound MusicSynth::Render(const MusicTrack& track) {
    const float spb = track.SecondsPerBeat();
    const size_t frames = Frames(track);
    // Separate buses let each group have its own level, pan and reverb share. All have the same
    // length, which the mixing loops and both effects rely on.
    std::vector<float> bass(frames, 0.0f), pad(frames, 0.0f), lead(frames, 0.0f), pluck(frames, 0.0f),
        drums(frames, 0.0f), hats(frames, 0.0f);
    for (const MusicNote& n : track.bass)
        RenderBass(bass, n.beat * spb, n.length * spb, n.pitch, n.velocity, track.bassVoice);
    for (const MusicNote& n : track.pad) RenderPad(pad, n.beat * spb, n.length * spb, n.pitch, n.velocity);
    for (const MusicNote& n : track.lead)
        RenderLead(lead, n.beat * spb, n.length * spb, n.pitch, n.velocity, track.leadVoice);
    for (const MusicNote& n : track.pluck) RenderPluck(pluck, n.beat * spb, n.length * spb, n.pitch, n.velocity);
    // Counted up per hit, so no two hits share their noise, yet every render repeats it. Inserting
    // a hit changes the noise of all hits after it in the list.
    uint32_t seed = 1000;
    for (const DrumHit& h : track.drums) {
        // The crash goes with the hats, so it shares their level and place in the stereo picture.
        const bool hat = h.drum == Drum::ClosedHat || h.drum == Drum::OpenHat || h.drum == Drum::Crash;
        RenderDrum(hat ? hats : drums, h.beat * spb, h.drum, h.velocity, ++seed);
    }

    std::vector<float> left(frames, 0.0f), right(frames, 0.0f), send(frames, 0.0f);
    // Equal-power panning for pan from -1 to 1: at 0 both sides get 0.707 of the gain, at 0.25
    // they get 0.612 and 0.791, and the squares always add up to the gain squared. The reverb
    // share is taken from the bus before the gain, so changing one does not change the other.
    auto place = [&](const std::vector<float>& bus, float gain, float pan, float reverbSend) {
        const float l = gain * std::sqrt(0.5f * (1.0f - pan));
        const float r = gain * std::sqrt(0.5f * (1.0f + pan));
        for (size_t i = 0; i < frames; ++i) {
            left[i] += bus[i] * l;
            right[i] += bus[i] * r;
            send[i] += bus[i] * reverbSend;
        }
    };
    // The bass sends nothing to the reverb, which would blur the low notes, and stays in the
    // middle.
    place(bass, track.bassVoice == BassVoice::Sub ? 0.7f : 0.9f, 0.0f, 0.0f);
    place(drums, 1.0f, 0.0f, 0.08f);
    place(hats, 0.8f, 0.25f, 0.05f);
    place(pad, 0.9f, -0.15f, 0.35f);
    place(pluck, 0.7f, -0.35f, 0.2f);
    place(lead, 0.85f, 0.1f, 0.25f);
    // Fed from the raw lead bus, so the lead's gain and pan above do not affect the echo. The
    // delay is three quarters of a beat, and the repeats go straight to the outputs without
    // reverb.
    Echo(lead, left, right, spb * 0.75f, 0.35f, 0.3f);
    // Has to come after the last `place`, since those calls fill the send.
    Reverb(send, left, right, 0.5f);

    SynthesizedSound out;
    out.channels = 2;
    out.rate = SoundSynth::Rate;
    // Interleaved left and right. Through tanh a sum of 2.0 comes out as tanh(1.6), about 0.92, so
    // no peak passes 1 however many notes coincide.
    out.samples.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        // Gentle saturation glues the mix and keeps peaks round instead of clipped.
        out.samples[2 * i] = SoftClip(left[i] * 0.8f);
        out.samples[2 * i + 1] = SoftClip(right[i] * 0.8f);
    }
    // The closing fade lasts 0.8 * 1.6 = 1.28 s and so begins about 0.32 s after the last bar: it
    // touches only the ringing tail, not the music.
    Finish(out.samples, 2, SoundSynth::Rate, 0.85f, 0.002f, TailSeconds * 0.8f);
    return out;
}

}  // namespace Engine
