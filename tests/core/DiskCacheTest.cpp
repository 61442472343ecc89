// The disk cache: what it gives back, what it refuses (another key, another build, a damaged
// file), and that a name from content never leads out of its folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/DiskCache.h"
#include "engine/core/Log.h"
#include "support/TempCacheFolder.h"

using namespace Engine;

namespace Testing {
namespace {

// Fills n bytes with a pattern that repeats only after 256 bytes, since 37 is odd: 11, 48, 85 and
// so on, wrapping at i = 7, where 270 becomes 14. Shifted or missing data therefore does not
// compare equal by chance.
std::vector<unsigned char> Bytes(size_t n) {
    std::vector<unsigned char> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(i * 37 + 11);
    return out;
}

std::vector<char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::vector<char>& bytes) {
    // Truncating matters for the shortened cases: without it, the tail of the old file could
    // survive behind the new bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(DiskCache, GivesBackWhatWasStoredForTheSameKeyOnly) {
    TempCacheFolder folder;
    ASSERT_NE(DiskCache::CodeHash(), 0u) << "this build carries a build id";
    LogCapture log;
    const auto data = Bytes(1000);
    ASSERT_TRUE(DiskCache::Write("entry", 42, data));
    EXPECT_EQ(DiskCache::Read("entry", 42), data);
    EXPECT_EQ(DiskCache::Read("entry", 43), std::nullopt) << "made for another input";
    EXPECT_EQ(DiskCache::Read("missing", 42), std::nullopt);
    // A wrong key and a missing name both come back as nullopt without a warning, which keeps
    // warnings for files that are really damaged.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "an old or missing entry is no fault";

    // A new result for a new input replaces the entry: one file per name.
    ASSERT_TRUE(DiskCache::Write("entry", 43, Bytes(10)));
    EXPECT_EQ(DiskCache::Read("entry", 43), Bytes(10));
    EXPECT_EQ(DiskCache::Read("entry", 42), std::nullopt);
    EXPECT_EQ(DiskCache::Write("empty", 1, {}), true);
    // An empty payload is a valid entry: the result holds an empty vector, which is not the same
    // as nullopt.
    EXPECT_EQ(DiskCache::Read("empty", 1), std::vector<unsigned char>{});
    // Three successful writes used two names, so the second "entry" must have replaced the first.
    EXPECT_EQ(folder.Files(), 2);
}

TEST(DiskCache, OffWithoutAFolder) {
    DiskCache::SetFolder({});
    EXPECT_FALSE(DiskCache::Enabled());
    EXPECT_FALSE(DiskCache::Write("entry", 1, Bytes(4)));
    EXPECT_EQ(DiskCache::Read("entry", 1), std::nullopt);
}

// Whatever happened to the file, the reader says so once, removes it and the caller makes the
// thing again; the next write stores it afresh.
TEST(DiskCache, ADamagedFileIsReportedRemovedAndMadeAgain) {
    struct Case {
        const char* what;
        void (*damage)(std::vector<char>&);
    };
    // Each row edits the file's bytes in memory. The flipped bit (XOR with 0x10) leaves the length
    // as it was, so a size check alone could not notice that case.
    const Case cases[] = {
        {"cut short", [](std::vector<char>& f) { f.resize(f.size() - 7); }},
        {"cut inside its header", [](std::vector<char>& f) { f.resize(20); }},
        {"a byte of its contents changed", [](std::vector<char>& f) { f[f.size() / 2 + 20] ^= 0x10; }},
        {"grown", [](std::vector<char>& f) { f.push_back('x'); }},
        {"not a cache file", [](std::vector<char>& f) { f[0] = 'X'; }},
        {"empty", [](std::vector<char>& f) { f.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder and a new capture for each case keep an earlier case's file or warning from
        // satisfying the checks below.
        TempCacheFolder folder;
        LogCapture log;
        ASSERT_TRUE(DiskCache::Write("entry", 7, Bytes(500)));
        const std::string path = DiskCache::PathOf("entry");
        std::vector<char> file = ReadFile(path);
        c.damage(file);
        WriteFile(path, file);
        // This one call must do all three things checked here: return nothing, log the warning and
        // delete the file.
        EXPECT_EQ(DiskCache::Read("entry", 7), std::nullopt);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "is damaged")) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path));
        ASSERT_TRUE(DiskCache::Write("entry", 7, Bytes(500)));
        EXPECT_EQ(DiskCache::Read("entry", 7), Bytes(500));
    }
}

TEST(DiskCache, NamesStayInsideTheFolder) {
    TempCacheFolder folder;
    for (const char* name : {"../../escape", "/etc/passwd", "nav-level with spaces", "a\\b", ""}) {
        const std::filesystem::path path = DiskCache::PathOf(name);
        // The parent being the folder itself means that the separators in a name such as
        // "../../escape" create no subfolder and climb no level.
        EXPECT_EQ(path.parent_path(), folder.Path()) << name;
        ASSERT_TRUE(DiskCache::Write(name, 1, Bytes(3))) << name;
        EXPECT_EQ(DiskCache::Read(name, 1), Bytes(3)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path().parent_path() / "escape.bin"));
}

TEST(DiskCache, TheReaderStopsAtTheEnd) {
    CacheWriter w;
    w.Put(uint32_t{5});
    w.Put(2.5f);
    // Values come back in the order and with the types they were put in: the uint32_t first, then
    // the float.
    CacheReader r(w.bytes);
    uint32_t n = 0;
    float f = 0;
    double past = 0;
    std::span<const unsigned char> view;
    EXPECT_TRUE(r.Get(n) && r.Get(f));
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(f, 2.5f);
    EXPECT_TRUE(r.AtEnd());
    // Reading past the end is an ordinary false, for a typed value as well as for a view of a
    // single byte.
    EXPECT_FALSE(r.Get(past));
    EXPECT_FALSE(r.View(1, view));
}

}  // namespace
}  // namespace Testing
