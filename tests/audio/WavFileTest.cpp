/*
 * Checks reading and writing of WAV data through AudioClip, both on disk and from bytes in memory.
 * Header builds small files by hand, so a test can state any format, channel count, rate or bit
 * depth, including ones the reader must refuse. Good input is judged by the 16-bit samples that
 * come out, bad input by the text of the error.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"

using namespace Engine;

namespace {

// Builds a 44-byte header followed by the data. Nothing is validated, which lets the error cases
// ask for zero channels or 12 bits.
std::vector<unsigned char> Header(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                                  const std::vector<unsigned char>& data) {
    std::vector<unsigned char> out;
    auto u32 = [&](uint32_t v) {
        // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte chunk header: 4 bytes for WAVE, 24 for the format
    // chunk and 8 for the data chunk header make 36.
    u32(static_cast<uint32_t>(36 + data.size()));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    u32(rate * channels * bits / 8);
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(bits);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace

TEST(WavFile, WriteThenReadGivesTheSameClip) {
    const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
    auto clip = AudioClip::FromSamples("test", samples, 2, 22050);
    const std::string path = (std::filesystem::temp_directory_path() / "sandbox_wav_roundtrip.wav").string();
    std::string error;
    ASSERT_TRUE(WavFile::WriteFile(path, *clip, error)) << error;
    auto back = WavFile::ReadFile(path, error);
    // Removed before the result is checked, so a failed read does not leave the file behind in the
    // temporary directory.
    std::remove(path.c_str());
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Channels(), 2);
    EXPECT_EQ(back->Frequency(), 22050);
    // Samples counts per channel: six values in two channels are three.
    EXPECT_EQ(back->Samples(), 3);
    // Compared with the PCM of the first clip and not with the floats, which may already have been
    // rounded on the way to 16 bits.
    EXPECT_EQ(back->Pcm(), clip->Pcm());
}

TEST(WavFile, ReadsOtherEncodings) {
    // 8-bit unsigned: 128 is silence, 255 near full scale.
    std::string error;
    auto eight = WavFile::Read(Header(1, 1, 8000, 8, {128, 255, 0}), "eight", error);
    ASSERT_TRUE(eight) << error;
    EXPECT_EQ(eight->Pcm()[0], 0);
    // Scaling by 256 around 128 gives (255 - 128) * 256 = 32512, so the highest 8-bit value stays
    // a little under 32767.
    EXPECT_GT(eight->Pcm()[1], 32000);
    EXPECT_EQ(eight->Pcm()[2], -32768);
    // 32-bit float, out-of-range values clamped.
    std::vector<unsigned char> data(8);
    const float values[2] = {0.5f, 3.0f};
    std::memcpy(data.data(), values, 8);
    auto flt = WavFile::Read(Header(3, 1, 48000, 32, data), "float", error);
    ASSERT_TRUE(flt) << error;
    // Half of 32767 is 16383.5, so the tolerance accepts rounding either way.
    EXPECT_NEAR(flt->Pcm()[0], 16383, 1);
    EXPECT_EQ(flt->Pcm()[1], 32767);
    EXPECT_NEAR(flt->Length(), 2.0f / 48000.0f, 1e-7f);
}

TEST(WavFile, BadFilesGiveClearErrors) {
    struct Case {
        const char* label;
        std::vector<unsigned char> bytes;
        const char* expected;
    };
    std::vector<unsigned char> noData = Header(1, 1, 44100, 16, {});
    // 36 bytes are the 12-byte RIFF header and the whole 24-byte format chunk, so the format can
    // still be read and just the data is absent.
    noData.resize(36);  // cut before the data chunk
    const std::vector<Case> cases = {
        {"empty", {}, "not a WAV file"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}, "not a WAV file"},
        {"no data chunk", noData, "no data chunk"},
        {"12-bit", Header(1, 1, 44100, 12, {0, 0, 0}), "unsupported encoding"},
        {"compressed", Header(2, 1, 44100, 4, {0, 0}), "unsupported encoding"},
        {"no channels", Header(1, 0, 44100, 16, {0, 0}), "channel count"},
        {"silly rate", Header(1, 1, 5, 16, {0, 0}), "sample rate"},
    };
    // Each message must give the cause and also the name passed in, so that a user can tell which
    // file is bad.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string error;
        EXPECT_FALSE(WavFile::Read(c.bytes, "bad.wav", error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_NE(error.find("bad.wav"), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(WavFile::ReadFile("/nonexistent/dir/x.wav", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}
