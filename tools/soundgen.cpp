// Writes every built-in synthesised sound as a 16-bit WAV, for listening on a desktop and for
// designers who want a starting point to edit. The game does not need these files: a missing
// "sounds/<name>.wav" is synthesised at load time, and a file of that name replaces it.
//
//   tools/soundgen.sh [output folder]      (default: out/sounds)
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "engine/audio/synth/SoundSynth.h"

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "out/sounds";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }
    int failures = 0;
    for (std::string_view name : Engine::SoundSynth::Names()) {
        Engine::SynthesizedSound sound;
        Engine::SoundSynth::Generate(name, sound);
        auto clip = Engine::AudioClip::FromSamples(std::string(name), sound.samples, sound.channels, sound.rate);
        const std::string path = (folder / (std::string(name) + ".wav")).string();
        std::string error;
        if (!Engine::WavFile::WriteFile(path, *clip, error)) {
            std::fprintf(stderr, "soundgen: %s\n", error.c_str());
            ++failures;
            continue;
        }
        std::printf("%-20s %6.2f s  %d ch  %s\n", std::string(name).c_str(), clip->length(), clip->channels(),
                    path.c_str());
    }
    return failures == 0 ? 0 : 1;
}
