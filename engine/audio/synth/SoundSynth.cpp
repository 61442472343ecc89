/*
 * Synthesises the built-in sound effects from sines, oscillators, noise and filters, and passes
 * music names on to MusicSynth. Generate maps a name to one generator, which takes a silent buffer
 * from Blank, fills it in a single loop over the samples and hands it to Finish, or to FinishLoop
 * for the looping beam. Within the loop a sound is a sum of layers, each mostly a source
 * multiplied by its own short envelope. Phases, filters and noise live in locals and carry state
 * from one sample to the next, so samples must be computed in order, but separate calls share
 * nothing that changes. The names in AllNames and the tests in Generate are kept in step by hand.
 */
#include "engine/audio/synth/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/synth/Dsp.h"
#include "engine/audio/synth/MusicSynth.h"

namespace Engine {
namespace {

using namespace Dsp;

// Phases here are counted in cycles, not radians, so a tone of hz advances by hz / R per sample
// and completes hz whole cycles in R samples.
constexpr float R = static_cast<float>(SoundSynth::Rate);

// The music tracks come last (MusicNames).
constexpr std::array<std::string_view, 22> AllNames = {
    "gunshot",       "shotgun_blast",  "laser_zap",         "explosion",   "footstep",      "footstep_2",
    "footstep_3",    "body_impact",    "body_impact_2",     "ui_click",    "weapon_switch", "prop_create",
    "toolgun_start", "toolgun_impact", "toolgun_beam_loop", "alarm",       "chime",         "bot_hurt",
    "bot_hurt_2",    "music_groove",   "music_builder",     "music_arena",
};

// The length is cut down to whole samples, so the generators loop to samples.size() instead of
// recomputing it from the seconds.
SynthesizedSound Blank(float seconds) {
    SynthesizedSound s;
    s.samples.assign(static_cast<size_t>(seconds * R), 0.0f);
    return s;
}

// Derived from the index every time, so rounding errors do not pile up as they would when adding 1
// / R per sample.
float Time(size_t i) { return static_cast<float>(i) / R; }

// Raised-cosine window over [start, start + length]: smooth swells without clicks.
float Window(float t, float start, float length) {
    if (t < start || t > start + length) return 0.0f;
    // The cosine makes one full turn across the window: 0 at start, 1 halfway, 0 again at the end.
    // With start 0.03 and length 0.09 the peak falls at 0.075 s. The length is a divisor and must
    // be above zero.
    return 0.5f - 0.5f * std::cos(TwoPi * (t - start) / length);
}

// Decaying FM bell: the modulation index falls with the level, so the tone mellows as it rings.
float Bell(float t, float hz, float decay, float ratio = 3.5f) {
    if (t < 0.0f) return 0.0f;
    const float env = AttackDecay(t, 0.002f, decay);
    // A ratio of 3.5 puts the sidebands at non-integer multiples of hz, which gives a metallic
    // ring; a whole number such as the 2 used by Chime keeps them harmonic.
    const float mod = Sine(t * hz * ratio) * 2.5f * env;
    // The modulation is in radians while Sine takes cycles, hence the division: the full index of
    // 2.5 shifts the phase by about 0.4 of a cycle.
    return Sine(t * hz + mod / TwoPi) * env;
}

}  // namespace

// The span points at the constant table, so it stays valid for the life of the program. The music
// names are included.
std::span<const std::string_view> SoundSynth::Names() { return AllNames; }

// Depends on the music names being the last three entries: 22 - 3 = 19 is the index of
// music_groove. Another track has to go at the end of the table, and the 3 has to grow with it.
std::span<const std::string_view> SoundSynth::MusicNames() {
    return std::span<const std::string_view>(AllNames).subspan(AllNames.size() - 3);
}

// Assigns out only when the name matches; for an unknown name it returns false and leaves out as
// it was. A music name falls through the effects to Find, whose track stays in scope just long
// enough to be rendered.
bool SoundSynth::Generate(std::string_view name, SynthesizedSound& out) {
    if (name == "gunshot") out = Gunshot();
    else if (name == "shotgun_blast") out = ShotgunBlast();
    else if (name == "laser_zap") out = LaserZap();
    else if (name == "explosion") out = Explosion();
    else if (name == "footstep") out = Footstep(0);
    else if (name == "footstep_2") out = Footstep(1);
    else if (name == "footstep_3") out = Footstep(2);
    else if (name == "body_impact") out = BodyImpact(0);
    else if (name == "body_impact_2") out = BodyImpact(1);
    else if (name == "ui_click") out = UiClick();
    else if (name == "weapon_switch") out = WeaponSwitch();
    else if (name == "prop_create") out = PropCreate();
    else if (name == "toolgun_start") out = ToolGunStart();
    else if (name == "toolgun_impact") out = ToolGunImpact();
    else if (name == "toolgun_beam_loop") out = ToolGunBeamLoop();
    else if (name == "alarm") out = Alarm();
    else if (name == "chime") out = Chime();
    else if (name == "bot_hurt") out = BotHurt(0);
    else if (name == "bot_hurt_2") out = BotHurt(1);
    else if (MusicTrack track; MusicSynth::Find(name, track)) out = MusicSynth::Render(track);
    else return false;
    return true;
}

// Four layers share one noise stream and a falling sine: a band-passed crack, the low body, a very
// short high-passed snap and a slower low-passed tail.
SynthesizedSound SoundSynth::Gunshot() {
    SynthesizedSound s = Blank(0.5f);
    Noise noise(11);
    Svf crack;
    crack.Set(2500.0f, 0.8f, R);
    OnePole snapHp, tailLp;
    snapHp.Set(4000.0f, R);
    tailLp.Set(1200.0f, R);
    float phase = 0.0f;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const float t = Time(i);
        const float n = noise.Next();
        const float bodyHz = 55.0f + 120.0f * std::exp(-t / 0.02f);
        // The pitch drops from 175 Hz towards 55 Hz, passing about 99 Hz at 20 ms. Adding up the
        // phase keeps the sine continuous while its frequency changes; Sine(t * bodyHz) would give
        // a different pitch curve.
        phase += bodyHz / R;
        float v = crack.Band(n) * 2.2f * AttackDecay(t, 0.0005f, 0.012f);
        v += Sine(phase) * 0.9f * AttackDecay(t, 0.001f, 0.06f);
        v += snapHp.High(n) * 0.6f * AttackDecay(t, 0.0002f, 0.004f);
        v += tailLp.Low(n) * 0.6f * AttackDecay(t, 0.01f, 0.18f);
        s.samples[i] = SoftClip(v * 1.5f);
    }
    Finish(s.samples, 1, SoundSynth::Rate, 0.9f, 0.0005f, 0.06f);
    return s;
}

// Built like Gunshot without the snap layer, but with lower filters, a body falling from 130
// towards 40 Hz and longer decays, so it sounds heavier.
SynthesizedSound SoundSynth::ShotgunBlast() {
    SynthesizedSound s = Blank(0.9f);
    Noise noise(23);
    Svf crack;
    crack.Set(1500.0f, 0.7f, R);
    OnePole tailLp;
    tailLp.Set(900.0f, R);
    float phase = 0.0f;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const float t = Time(i);
        const float n = noise.Next();
        const float bodyHz = 40.0f + 90.0f * std::exp(-t / 0.04f);
        phase += bodyHz / R;
        float v = crack.Band(n) * 2.5f * AttackDecay(t, 0.0008f, 0.03f);
        v += Sine(phase) * 1.0f * AttackDecay(t, 0.001f, 0.12f);
        v += tailLp.Low(n) * 1.0f * AttackDecay(t, 0.015f, 0.35f);
        s.samples[i] = SoftClip(v * 2.0f);
    }
    Finish(s.samples, 1, SoundSynth::Rate, 0.92f, 0.0005f, 0.1f);
    return s;
}

SynthesizedSound SoundSynth::LaserZap() {
    SynthesizedSound s = Blank(0.35f);
    Oscillator a, b;
    Svf lp;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const float t = Time(i);
        const float hz = 200.0f + 1600.0f * std::exp(-t / 0.06f);
        a.SetFrequency(hz, R);
        // The 1 percent detune makes the two oscillators beat: 18 Hz apart at the initial 1800 Hz,
        // slowing to 2 Hz as the sweep settles at 200 Hz.
        b.SetFrequency(hz * 1.01f, R);
        lp.Set(600.0f + 6000.0f * std::exp(-t / 0.05f), 2.0f, R);
        float v = a.Pulse(0.3f) * 0.6f + b.Saw() * 0.4f;
        v = lp.Low(v) + Sine(t * hz * 2.01f) * 0.3f;
        s.samples[i] = v * AttackDecay(t, 0.002f, 0.09f);
    }
    Finish(s.samples, 1, SoundSynth::Rate, 0.8f, 0.001f, 0.03f);
    return s;
}

SynthesizedSound SoundSynth::Explosion() {
    SynthesizedSound s = Blank(2.2f);
    // Crackles draw from their own generator because the number of draws varies with the hits;
    // sharing one would make the crackle settings alter the roar as well.
    Noise noise(37), sparks(41);
    Svf roar;
    OnePole crackleHp;
    crackleHp.Set(3000.0f, R);
    float phase = 0.0f, brown = 0.0f, crackleEnv = 0.0f, crackleAmp = 0.0f;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const float t = Time(i);
        const float n = noise.Next();
        const float boomHz = 30.0f + 80.0f * std::exp(-t / 0.08f);
        phase += boomHz / R;
        roar.Set(150.0f + 3500.0f * std::exp(-t / 0.25f), 0.7f, R);
        // A leaky running sum turns the noise into a deep rumble. The factor 0.995 lets old values
        // fade, so the sum cannot drift away; a constant input of 1 would settle at 0.05 / 0.005 =
        // 10.
        brown = brown * 0.995f + n * 0.05f;
        // Sparse crackles thin out as the fireball burns down.
        const float crackleRate = t < 1.2f ? 60.0f * (1.0f - t / 1.2f) : 0.0f;
        // Dividing the rate per second by R gives the chance per sample. The rate falls from 60 at
        // the start to 30 at 0.6 s and 0 at 1.2 s, about 36 crackles on average.
        if (sparks.Unit() < crackleRate / R) {
            // A new crackle restarts the envelope even if the last one is still fading, and gets a
            // random strength from 0.3 upwards so that they do not sound alike.
            crackleEnv = 1.0f;
            crackleAmp = 0.3f + 0.7f * sparks.Unit();
        }
        crackleEnv *= 0.9885f;  // about 2 ms
        float v = Sine(phase) * 1.0f * AttackDecay(t, 0.002f, 0.35f);
        v += roar.Low(n) * 1.3f * AttackDecay(t, 0.005f, 0.5f);
        v += brown * 1.2f * AttackDecay(t, 0.02f, 0.9f);
        v += crackleHp.High(n) * crackleEnv * crackleAmp * 0.5f;
        s.samples[i] = SoftClip(v * 1.8f);
    }
    Finish(s.samples, 1, SoundSynth::Rate, 0.95f, 0.001f, 0.25f);
    return s;
}

SynthesizedSound SoundSynth::Footstep(int variant) {
    SynthesizedSound s = Blank(0.18f);
    Noise noise(static_cast<uint32_t>(53 + variant * 7));
    Svf thud, scuff;
    // Variants 0, 1 and 2 scale the pitches by 0.82, 1 and 1.18, which puts the thud filter at
    // 287, 350 and 413 Hz.
    const float shift = 1.0f + 0.18f * static_cast<float>(variant - 1);
    thud.Set(350.0f * shift, 0.7f, R);
    scuff.Set(2000.0f * shift, 1.0f, R);
    // The scuff trails the thud by 8, 12 or 16 ms depending on the variant, like a sole landing
    // after the heel.
    const float scuffStart = 0.008f + 0.004f * static_cast<float>(variant);
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const float t = Time(i);
        const float n = noise.Next();
        float v = thud.Low(n) * 2.0f * AttackDecay(t, 0.002f, 0.03f);
        v += scuff.Band(n) * 0.5f * AttackDecay(t - scuffStart, 0.004f, 0.02f);
        v += Sine(t * 80.0f * shift) * 0.4f * AttackDecay(t, 0.002f, 0.025f);
        s.samples[i] = v;
    }
    Finish(s.samples, 1, SoundSynth::Rate, 0.5f, 0.001f, 0.03f);
    return s;
}

SynthesizedSound SoundSynth::BodyImpact(int variant) {
    SynthesizedSound s = Blank(0.4f);
    Noise noise(static_cast<uint32_t>(61 + variant * 13));
    Svf flesh;
    // The variant changes only the noise seed and this filter; the falling sine and the slap are
    // the same for both.
    flesh.Set(variant == 0 ? 350.0f : 280.0f, 1.2f, R);
    OnePole slap;
    slap.Set(2500.0f, R);
    float phase = 0.0f;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const float t = Time(i);
        const float n = noise.Next();
        phase += (50.0f + 90.0f * std::exp(-t / 0.03f)) / R;
        float v = Sine(phase) * AttackDecay(t, 0.001f, 0.09f);
        v += flesh.Band(n) * 1.6f * AttackDecay(t, 0.002f, 0.05f);
        v += slap.High(n) * 0.3f * AttackDecay(t, 0.0003f, 0.006f);
        s.samples[i] = SoftClip(v * 1.3f);
    }
    Finish(s.samples, 1, SoundSynth::Rate, 0.85f, 0.0005f, 0.05f);
    return s;
}

SynthesizedSound SoundSynth::UiClick() {
    SynthesizedSound s = Blank(0.05f);
    Noise noise(71);
    OnePole hp;
    hp.Set(5000.0f, R);
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const float t = Time(i);
        // The brighter the layer, the faster it dies: 8 ms for the base tone, 4 ms for its octave
        // and 2 ms for the noise, which leaves a dull end to the click.
        float v = Sine(t * 1500.0f) * AttackDecay(t, 0.0005f, 0.008f);
        v += Sine(t * 3000.0f) * 0.3f * AttackDecay(t, 0.0005f, 0.004f);
        v += hp.High(noise.Next()) * 0.2f * AttackDecay(t, 0.0002f, 0.002f);
        s.samples[i] = v;
    }
    Finish(s.samples, 1, SoundSynth::Rate, 0.6f, 0.0005f, 0.01f);
    return s;
}

SynthesizedSound SoundSynth::WeaponSwitch() {
    SynthesizedSound s = Blank(0.35f);
    Noise noise(83);
    Svf click1, click2, slide;
    click1.Set(3500.0f, 4.0f, R);
    click2.Set(2800.0f, 5.0f, R);
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const float t = Time(i);
        const float n = noise.Next();
        // The clamp holds the filter at 1200 Hz until 0.03 s and at 2500 Hz from 0.12 s, the same
        // span in which the window below lets the slide be heard.
        slide.Set(1200.0f + 1300.0f * std::clamp((t - 0.03f) / 0.09f, 0.0f, 1.0f), 2.0f, R);
        float v = click1.Band(n) * 3.0f * AttackDecay(t, 0.0003f, 0.006f);
        v += Sine(t * 2200.0f) * 0.3f * AttackDecay(t, 0.0005f, 0.01f);
        v += slide.Band(n) * 0.8f * Window(t, 0.03f, 0.09f);
        v += click2.Band(n) * 3.0f * AttackDecay(t - 0.15f, 0.0003f, 0.008f);
        // Starts cleanly although the sine runs on t and not on the delayed time: 0.15 s at 300 Hz
        // is exactly 45 cycles, so the phase is back at zero. Moving the second click calls for
        // checking this product again.
        v += Sine(t * 300.0f) * 0.5f * AttackDecay(t - 0.15f, 0.001f, 0.02f);
        s.samples[i] = v;
    }
    Finish(s.samples, 1, SoundSynth::Rate, 0.7f, 0.0005f, 0.05f);
    return s;
}

SynthesizedSound SoundSynth::PropCreate() {
    SynthesizedSound s = Blank(0.6f);
    Noise noise(97);
    Svf whoosh;
    float phase = 0.0f;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const float t = Time(i);
        // Rises from 300 Hz towards 1000 Hz, reaching about 742 Hz at 50 ms; the phase is summed
        // because the pitch keeps moving.
        phase += (300.0f + 700.0f * (1.0f - std::exp(-t / 0.05f))) / R;
        whoosh.Set(800.0f + 2200.0f * std::clamp(t / 0.15f, 0.0f, 1.0f), 1.5f, R);
        float v = Sine(phase) * 0.8f * AttackDecay(t, 0.003f, 0.08f);
        v += Bell(t - 0.04f, 1318.5f, 0.25f) * 0.35f;  // E6
        v += Bell(t - 0.07f, 1975.5f, 0.22f) * 0.3f;   // B6
        v += whoosh.Band(noise.Next()) * 0.4f * Window(t, 0.0f, 0.15f);
        s.samples[i] = v;
    }
    Finish(s.samples, 1, SoundSynth::Rate, 0.75f, 0.001f, 0.05f);
    return s;
}

SynthesizedSound SoundSynth::ToolGunStart() {
    SynthesizedSound s = Blank(0.45f);
    Noise noise(101);
    OnePole hp;
    hp.Set(6000.0f, R);
    Oscillator saw;
    Svf lp;
    float sub = 0.0f;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const float t = Time(i);
        // Doubles every 0.15 s: 150, 300, 600 and then 1200 Hz at the end of the buffer. The 0.45
        // must match the length given to Blank.
        const float hz = 150.0f * std::exp2(t / 0.45f * 3.0f);  // three octaves up
        saw.SetFrequency(hz, R);
        // The cutoff follows two octaves above the pitch, so the tone keeps its colour as it
        // climbs.
        lp.Set(hz * 4.0f, 3.0f, R);
        sub += hz * 0.5f / R;
        // Stays at 1 until 0.33 s and reaches 0 at 0.45 s. It is squared below for a softer end:
        // at 0.39 s it is 0.5, so the level is 0.25.
        const float fadeOut = 1.0f - std::clamp((t - 0.33f) / 0.12f, 0.0f, 1.0f);
        const float env = std::min(1.0f, t / 0.02f) * fadeOut * fadeOut;
        float v = lp.Low(saw.Saw()) * 0.7f + Sine(sub) * 0.4f + hp.High(noise.Next()) * 0.08f;
        s.samples[i] = v * env;
    }
    Finish(s.samples, 1, SoundSynth::Rate, 0.7f, 0.001f, 0.02f);
    return s;
}

SynthesizedSound SoundSynth::ToolGunImpact() {
    SynthesizedSound s = Blank(0.4f);
    Noise noise(113);
    Oscillator pulse;
    Svf lp, burst;
    burst.Set(1500.0f, 1.0f, R);
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const float t = Time(i);
        const float hz = 120.0f + 1200.0f * std::exp(-t / 0.05f);
        pulse.SetFrequency(hz, R);
        lp.Set(500.0f + 5000.0f * std::exp(-t / 0.06f), 1.5f, R);
        float v = lp.Low(pulse.Pulse(0.4f)) * 0.6f * AttackDecay(t, 0.001f, 0.1f);
        v += Sine(t * 70.0f) * 0.8f * AttackDecay(t, 0.001f, 0.06f);
        v += burst.Band(noise.Next()) * 1.5f * AttackDecay(t, 0.0005f, 0.03f);
        s.samples[i] = SoftClip(v * 1.2f);
    }
    Finish(s.samples, 1, SoundSynth::Rate, 0.8f, 0.0005f, 0.05f);
    return s;
}

SynthesizedSound SoundSynth::ToolGunBeamLoop() {
    // Every periodic part completes a whole number of cycles in the loop's two seconds, and
    // the noise is filtered around the loop twice, so the end runs straight into the start.
    constexpr float Seconds = 2.0f;
    SynthesizedSound s = Blank(Seconds);
    s.loop = true;
    const size_t n = s.samples.size();
    std::vector<float> crackle(n);
    Noise noise(127);
    // The noise is stored first because both filter passes must read the same values.
    for (float& c : crackle) c = noise.Next();
    Svf band;
    band.Set(3000.0f, 2.0f, R);
    std::vector<float> filtered(n);
    // The first pass only brings the filter into the state it has at the end of the loop. The
    // second overwrites the output starting from that state, so sample 0 follows on from the last
    // one.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) filtered[i] = band.Band(crackle[i]);
    for (size_t i = 0; i < n; ++i) {
        // Divided by n, not n - 1: the last sample lies one step before 1, and position 1 is
        // sample 0 of the next round.
        const float u = static_cast<float>(i) / static_cast<float>(n);  // loop position 0..1
        // The factors are cycles per loop, not hertz: 220 cycles in two seconds is 110 Hz. They
        // must stay whole numbers or the seam clicks, and changing the loop length changes the
        // pitches.
        const float hum =
            Sine(u * 220.0f) + Sine(u * 440.0f) * 0.5f + Sine(u * 660.0f) * 0.25f + Sine(u * 1100.0f) * 0.12f;
        const float detuned = Sine(u * 221.0f) * 0.7f;  // one slow beat per loop
        const float wobble = 0.8f + 0.2f * Sine(u * 8.0f);
        const float vibrato = 0.004f * Sine(u * 12.0f);
        // The vibrato is added to the phase, up to 0.004 * 1760 = 7.04 cycles either way. It makes
        // 12 whole swings per loop, so the offset matches at the seam.
        const float shimmer = Sine(u * 1760.0f + vibrato * 1760.0f) * 0.15f;
        const float crackleLevel = 0.5f + 0.5f * Sine(u * 6.0f + 0.25f);
        s.samples[i] = (hum + detuned) * 0.35f * wobble + shimmer + filtered[i] * 0.5f * crackleLevel;
    }
    FinishLoop(s.samples, 0.6f);
    return s;
}

SynthesizedSound SoundSynth::Alarm() {
    SynthesizedSound s = Blank(1.6f);
    Oscillator osc;
    Svf lp;
    lp.Set(3000.0f, 0.9f, R);
    constexpr float ToneLength = 0.2f;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const float t = Time(i);
        // The 1.6 seconds hold eight tones of 0.2 s, even ones at 880 Hz and odd ones at 660 Hz.
        const int tone = static_cast<int>(t / ToneLength);
        const float inTone = t - static_cast<float>(tone) * ToneLength;
        osc.SetFrequency(tone % 2 == 0 ? 880.0f : 660.0f, R);
        // Ramps of 5 ms at both ends bring each tone to silence where the pitch switches, which
        // hides the jump; 2 ms into a tone the level is 0.4. The max below catches a slightly
        // negative value when rounding puts a sample just past a boundary.
        const float env = std::min({1.0f, inTone / 0.005f, (ToneLength - inTone) / 0.005f});
        s.samples[i] = lp.Low(osc.Pulse(0.5f)) * std::max(env, 0.0f);
    }
    Finish(s.samples, 1, SoundSynth::Rate, 0.6f, 0.001f, 0.01f);
    return s;
}

SynthesizedSound SoundSynth::Chime() {
    SynthesizedSound s = Blank(1.2f);
    constexpr std::array<float, 4> Notes = {1046.5f, 1318.5f, 1568.0f, 2093.0f};  // C6 E6 G6 C7
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const float t = Time(i);
        float v = 0.0f;
        // Each note enters 80 ms after the one before and a little quieter, at levels 1, 0.88,
        // 0.76 and 0.64. Bell returns 0 for negative times, so notes yet to start add nothing.
        for (size_t k = 0; k < Notes.size(); ++k)
            v +=
                Bell(t - 0.08f * static_cast<float>(k), Notes[k], 0.45f, 2.0f) * (1.0f - 0.12f * static_cast<float>(k));
        s.samples[i] = v;
    }
    Finish(s.samples, 1, SoundSynth::Rate, 0.7f, 0.001f, 0.1f);
    return s;
}

// A short pained grunt: a glottal buzz whose pitch breaks downwards, through two vowel
// formants ("uh"), with a breathy onset. The second voice is lower and rougher.
SynthesizedSound SoundSynth::BotHurt(int variant) {
    SynthesizedSound s = Blank(0.32f);
    Noise noise(static_cast<uint32_t>(97 + variant * 29));
    Svf f1, f2, breath;
    f1.Set(variant == 0 ? 640.0f : 560.0f, 5.0f, R);
    f2.Set(variant == 0 ? 1190.0f : 1020.0f, 6.0f, R);
    breath.Set(1800.0f, 1.5f, R);
    Oscillator glottis;
    const float pitch = variant == 0 ? 190.0f : 135.0f;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const float t = Time(i);
        // Two factors shape the pitch: a quick drop from 25 percent above, and a slow slide down
        // to 70 percent at 0.3 s. The first voice goes from 237.5 Hz to about 133 Hz.
        const float hz =
            pitch * (1.0f + 0.25f * std::exp(-t / 0.03f)) * (1.0f - 0.3f * std::clamp(t / 0.3f, 0.0f, 1.0f));
        // Fresh noise shifts the pitch a little on every sample, which roughens the buzz so that
        // it sounds less like a plain oscillator.
        glottis.SetFrequency(hz * (1.0f + 0.02f * noise.Next()), R);
        // The second voice draws an extra noise value here, so the two variants use up the stream
        // at different speeds; adding or moving a draw changes the sound of the later ones.
        const float buzz = glottis.Saw() + (variant == 1 ? 0.15f * noise.Next() : 0.0f);
        const float env = AttackDecay(t, 0.012f, 0.11f);
        float v = (f1.Band(buzz) * 1.4f + f2.Band(buzz) * 0.8f) * env;
        v += breath.Band(noise.Next()) * 0.35f * AttackDecay(t, 0.002f, 0.03f);
        s.samples[i] = SoftClip(v * 1.5f);
    }
    Finish(s.samples, 1, SoundSynth::Rate, 0.75f, 0.001f, 0.05f);
    return s;
}

}  // namespace Engine
