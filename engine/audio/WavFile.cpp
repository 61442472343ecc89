/*
 * Converts between RIFF WAVE bytes and an AudioClip's 16-bit samples. Read walks the chunk list,
 * takes the encoding from "fmt " and a pointer into the caller's bytes from "data", checks both,
 * then converts sample by sample into a new buffer that it moves into the clip. ReadFile loads the
 * file whole and hands it to Read. WriteFile goes the other way: it builds the complete file image
 * in memory before it touches the disk. Failures come back as null or false with a message in
 * outError.
 */
#include "engine/audio/WavFile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Engine {
namespace {

// Built byte by byte, so the result depends neither on the host's byte order nor on the alignment
// of p. The top byte is widened to unsigned first, because shifting a promoted int by 24 could run
// into its sign bit.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Lowest byte first: 16 is written as 10 00 00 00 in hex.
void PutU32(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutU16(std::vector<unsigned char>& out, uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatFloat = 3;
constexpr uint16_t FormatExtensible = 0xFFFE;

}  // namespace

std::shared_ptr<AudioClip> WavFile::Read(std::span<const unsigned char> bytes, const std::string& name,
                                         std::string& outError) {
    const std::string prefix = "sound " + name + ": ";
    // The RIFF size at offset 4 is not consulted; the chunk loop is bounded by the real byte count
    // instead.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        outError = prefix + "not a WAV file (no RIFF/WAVE header)";
        return nullptr;
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // A chunk needs its full 8-byte header here, so the subtraction for `available` cannot wrap
    // below zero.
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        const uint32_t size = U32(chunk + 4);
        const size_t available = bytes.size() - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Both limits guard the fixed reads below, which reach 16 bytes into the chunk's
            // payload.
            if (size < 16 || size > available) {
                outError = prefix + "broken fmt chunk";
                return nullptr;
            }
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            bits = U16(chunk + 22);
            // The extensible form keeps the real encoding in the first two bytes of its sub-format
            // field, 24 bytes into the payload, so the chunk must hold at least 26.
            if (format == FormatExtensible && size >= 26) format = U16(chunk + 32);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            // Writers that stream sometimes leave the size unset; take what is there.
            dataSize = size > available ? available : size;
        }
        // Chunks are padded to an even length and the pad byte is not counted in the size: a size
        // of 5 moves on by 8 + 5 + 1 = 14.
        pos += 8 + static_cast<size_t>(size) + (size & 1u);
        // Neither order of the two chunks is assumed; format 0 stands for "not seen yet".
        if (data && format) break;
    }
    if (!format) {
        outError = prefix + "no fmt chunk";
        return nullptr;
    }
    if (!data) {
        outError = prefix + "no data chunk";
        return nullptr;
    }
    if (channels < 1 || channels > 8) {
        outError = prefix + "unsupported channel count " + std::to_string(channels);
        return nullptr;
    }
    if (rate < 1000 || rate > 384000) {
        outError = prefix + "unsupported sample rate " + std::to_string(rate);
        return nullptr;
    }
    const bool pcm = format == FormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == FormatFloat && bits == 32;
    if (!pcm && !flt) {
        outError = prefix + "unsupported encoding (format " + std::to_string(format) + ", " + std::to_string(bits) +
                   " bits); use 16-bit PCM";
        return nullptr;
    }
    // The encoding check leaves only 8, 16, 24 or 32 bits, so the divisor is 1 to 4. A partial
    // sample at the end is dropped: 7 bytes of 16-bit data give 3 samples.
    const size_t bytesPerSample = bits / 8u;
    const size_t count = dataSize / bytesPerSample;
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = data + i * bytesPerSample;
        int16_t s = 0;
        if (flt) {
            float f;
            std::memcpy(&f, p, 4);
            // Only NaN differs from itself. It has to go before the cast below, since converting
            // it to an integer is undefined and the clamp would let it through.
            if (!(f == f)) f = 0.0f;
            f = f < -1.0f ? -1.0f : (f > 1.0f ? 1.0f : f);
            s = static_cast<int16_t>(f * 32767.0f);
        } else if (bits == 8) {
            // 8-bit WAV is unsigned with its middle at 128: 0 becomes -32768, 128 becomes 0 and
            // 255 becomes 32512.
            s = static_cast<int16_t>((static_cast<int>(p[0]) - 128) << 8);
        } else if (bits == 16) {
            s = static_cast<int16_t>(U16(p));
        } else {
            s = static_cast<int16_t>(U16(p + bytesPerSample - 2));  // keep the top 16 bits
        }
        out[i] = s;
    }
    return AudioClip::FromPcm(name, std::move(out), channels, static_cast<int>(rate));
}

// The path doubles as the clip's name and as the label in Read's error messages.
std::shared_ptr<AudioClip> WavFile::ReadFile(const std::string& path, std::string& outError) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        outError = "sound " + path + ": cannot open the file";
        return nullptr;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Read(bytes, path, outError);
}

bool WavFile::WriteFile(const std::string& path, const AudioClip& clip, std::string& outError) {
    const auto& pcm = clip.Pcm();
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The 36 is "WAVE" (4), the whole fmt chunk (24) and the data chunk's header (8). 100 samples
    // make 200 data bytes, a RIFF size of 236 and a file of 244 bytes.
    PutU32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, FormatPcm);
    PutU16(out, static_cast<uint16_t>(clip.Channels()));
    PutU32(out, static_cast<uint32_t>(clip.Frequency()));
    PutU32(out, static_cast<uint32_t>(clip.Frequency() * clip.Channels() * 2));
    PutU16(out, static_cast<uint16_t>(clip.Channels() * 2));
    PutU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, dataBytes);
    for (int16_t s : pcm) PutU16(out, static_cast<uint16_t>(s));
    // Written beside the target and renamed, so a crash never leaves half a file in content.
    const std::string temp = path + ".tmp";
    {
        // The enclosing scope closes the stream, and so flushes it, before the rename below.
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f) {
            outError = "cannot write " + temp;
            return false;
        }
        f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
        if (!f) {
            outError = "cannot write " + temp;
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        outError = "cannot replace " + path;
        return false;
    }
    return true;
}

}  // namespace Engine
