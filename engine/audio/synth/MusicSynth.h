#pragma once
// A small sequencer for the background music: each track is a chord progression with written
// melody, bass and drum parts, rendered through a handful of synthesised instruments, an echo
// and a room reverb. Tracks start and end in silence so the playlist joins them without clicks.
#include <string_view>
#include <vector>

#include "engine/audio/synth/SoundSynth.h"

namespace Engine {

struct MusicNote {
    float beat = 0;    // start, in beats from the top of the track
    float length = 1;  // beats
    int pitch = 60;    // MIDI note number
    float velocity = 1;
};

enum class Drum { Kick, Snare, Clap, ClosedHat, OpenHat, Crash, Tom };

struct DrumHit {
    float beat = 0;
    Drum drum = Drum::Kick;
    float velocity = 1;
};

enum class LeadVoice { Pulse, Bell, Saw };
enum class BassVoice { Saw, Sub };

struct MusicTrack {
    std::string_view name;
    float tempo = 120;  // beats per minute, four beats a bar
    int bars = 16;
    LeadVoice leadVoice = LeadVoice::Pulse;
    BassVoice bassVoice = BassVoice::Saw;
    std::vector<MusicNote> lead;
    std::vector<MusicNote> bass;
    std::vector<MusicNote> pad;
    std::vector<MusicNote> pluck;
    std::vector<DrumHit> drums;

    float SecondsPerBeat() const { return 60.0f / tempo; }
};

class MusicSynth {
public:
    // A minor, 112 beats a minute: the relaxed sandbox theme.
    static MusicTrack Groove();
    // C major, 124 beats a minute: bright and bouncy, for building.
    static MusicTrack Builder();
    // D minor, 96 beats a minute, half-time drums: the boss arena.
    static MusicTrack Arena();

    // Stereo, SoundSynth::Rate.
    static SynthesizedSound Render(const MusicTrack& track);
    // Sample frames Render makes for the track, known without rendering it.
    static size_t Frames(const MusicTrack& track);
    // The track of a built-in music name ("music_groove"); false for any other name.
    static bool Find(std::string_view name, MusicTrack& out);
};

}  // namespace Engine
