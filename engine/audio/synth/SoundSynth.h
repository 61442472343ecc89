#pragma once
// The game's built-in sounds, made from oscillators, noise and filters rather than recorded.
// Each sound is a fixed recipe with fixed seeds, so it comes out the same on every run and
// machine. Generation is on request (the sound library caches the result), so start-up pays
// only for what a level uses.
#include <span>
#include <string_view>
#include <vector>

namespace Engine {

struct SynthesizedSound {
    std::vector<float> samples;  // interleaved, in [-1, 1]
    int channels = 1;
    int rate = 44100;
    bool loop = false;  // made to repeat seamlessly
};

class SoundSynth {
public:
    static constexpr int Rate = 44100;

    // Every built-in sound name: effects first, then the music tracks.
    static std::span<const std::string_view> Names();
    static std::span<const std::string_view> MusicNames();
    // False for an unknown name.
    static bool Generate(std::string_view name, SynthesizedSound& out);

    static SynthesizedSound Gunshot();
    static SynthesizedSound ShotgunBlast();
    static SynthesizedSound LaserZap();
    static SynthesizedSound Explosion();
    static SynthesizedSound Footstep(int variant);
    static SynthesizedSound BodyImpact(int variant);
    static SynthesizedSound UiClick();
    static SynthesizedSound WeaponSwitch();
    static SynthesizedSound PropCreate();
    static SynthesizedSound ToolGunStart();
    static SynthesizedSound ToolGunImpact();
    static SynthesizedSound ToolGunBeamLoop();
    static SynthesizedSound Alarm();
    static SynthesizedSound Chime();
    static SynthesizedSound BotHurt(int variant);
};

}  // namespace Engine
