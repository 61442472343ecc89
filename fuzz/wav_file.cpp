// Sound files: any bytes read as a clip the mixer can play or as an error that says why.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto clip = Engine::WavFile::Read(std::span<const unsigned char>(data, size), "fuzz.wav", error);
    // Both sides are turned into plain truth values, so a null clip must come with some error text
    // and a clip with none: a refusal without a reason fails, and so does a good clip that leaves
    // an error behind.
    Fuzz::Check(!clip == !error.empty(), "a file is refused exactly when it says why");
    if (!clip) return 0;
    Fuzz::Check(clip->Channels() >= 1 && clip->Channels() <= 8, "a clip has one to eight channels");
    Fuzz::Check(clip->Frequency() > 0, "a clip has a sample rate");
    // Samples are counted per channel: 100 samples in 2 channels need at least 200 values in Pcm.
    Fuzz::Check(clip->Samples() * clip->Channels() <= static_cast<int64_t>(clip->Pcm().size()),
                "the mixer never reads past the samples");
    Fuzz::Check(std::isfinite(clip->Length()) && clip->Length() >= 0.0f, "a clip has a length");
    return 0;
}
