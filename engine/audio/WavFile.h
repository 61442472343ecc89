#pragma once
// RIFF WAVE reading and writing. Reading accepts 8-, 16-, 24- and 32-bit integer PCM and
// 32-bit float, any channel count up to 8; everything else is a clear error, never a crash.
#include <memory>
#include <span>
#include <string>

namespace Engine {

class AudioClip;

class WavFile {
public:
    static std::shared_ptr<AudioClip> Read(std::span<const unsigned char> bytes, const std::string& name,
                                           std::string& outError);
    static std::shared_ptr<AudioClip> ReadFile(const std::string& path, std::string& outError);
    // 16-bit PCM. False (with `outError`) when the file cannot be written.
    static bool WriteFile(const std::string& path, const AudioClip& clip, std::string& outError);
};

}  // namespace Engine
