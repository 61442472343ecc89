// Every generated clip of the game read back from the disk cache is the clip a bake makes:
// the same keys, curves and events, so animation (and the world hash of a run) never tells a
// cached start from a fresh one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipLoader.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/DiskCache.h"
#include "support/TempCacheFolder.h"

using namespace Engine;

namespace Testing {
namespace {

// Compares with exact equality, not tolerances, because a cached clip has to replay bit for bit.
// Counts use ASSERT since the loops below index both clips by the counts of the first; a failure
// there leaves this helper only, and the caller carries on with the next clip.
void ExpectSameClip(const AnimationClip& a, const AnimationClip& b) {
    ASSERT_EQ(a.FrameCount(), b.FrameCount());
    ASSERT_EQ(a.RotationTrackCount(), b.RotationTrackCount());
    ASSERT_EQ(a.PositionTrackCount(), b.PositionTrackCount());
    ASSERT_EQ(a.HasRootMotion(), b.HasRootMotion());
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.Length(), b.Length());
    EXPECT_EQ(a.IsLooping(), b.IsLooping());
    EXPECT_EQ(a.ReferenceHeight(), b.ReferenceHeight());
    for (int f = 0; f < a.FrameCount(); ++f) {
        // This form of std::equal has no end for the second range, so it relies on the track
        // counts having matched above.
        ASSERT_TRUE(std::equal(a.RotationFrame(f), a.RotationFrame(f) + a.RotationTrackCount(), b.RotationFrame(f)))
            << "frame " << f;
        ASSERT_TRUE(std::equal(a.PositionFrame(f), a.PositionFrame(f) + a.PositionTrackCount(), b.PositionFrame(f)))
            << "frame " << f;
    }
    glm::vec3 pa, pb;
    glm::quat ra, rb;
    // Samples the root at both ends and at a point inside the clip.
    for (float t : {0.0f, a.Length() * 0.37f, a.Length()}) {
        a.SampleRoot(t, pa, ra);
        b.SampleRoot(t, pb, rb);
        EXPECT_EQ(pa, pb);
        EXPECT_EQ(ra, rb);
    }
    ASSERT_EQ(a.Curves().size(), b.Curves().size());
    for (size_t c = 0; c < a.Curves().size(); ++c) {
        EXPECT_EQ(a.Curves()[c].name, b.Curves()[c].name);
        EXPECT_EQ(a.Curves()[c].values, b.Curves()[c].values);
    }
    ASSERT_EQ(a.Events().size(), b.Events().size());
    for (size_t e = 0; e < a.Events().size(); ++e) {
        EXPECT_EQ(a.Events()[e].name, b.Events()[e].name);
        EXPECT_EQ(a.Events()[e].time, b.Events()[e].time);
    }
}

TEST(CachedClipBaker, EveryClipReadBackIsTheClipABakeMakes) {
    std::vector<std::string> paths;
    const std::filesystem::path root(ContentRoot());
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / "clips"))
        if (e.path().extension() == ".anim") paths.push_back(std::filesystem::relative(e.path(), root).string());
    // Directory iteration has no fixed order; sorting makes runs comparable.
    std::sort(paths.begin(), paths.end());
    ASSERT_GE(paths.size(), 50u);

    TempCacheFolder folder;
    int cached = 0;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::string error;
        // The reference is loaded before the temporary folder is set, so it can't come from the
        // files written there. The next two loads share that folder: the first may fill it, the
        // second may read it.
        DiskCache::SetFolder({});
        const auto plain = ClipLoader::Load(path, error);
        ASSERT_TRUE(plain) << error;
        DiskCache::SetFolder(folder.Path().string());
        const int before = folder.Files();
        const auto baked = ClipLoader::Load(path, error);
        // A growing file count is the sign that this load stored something. Clips that store
        // nothing are still compared but don't count as cached.
        const bool generated = folder.Files() > before;
        const auto read = ClipLoader::Load(path, error);
        ASSERT_TRUE(baked && read) << error;
        ExpectSameClip(*plain, *baked);
        ExpectSameClip(*plain, *read);
        cached += generated;
    }
    // Without this floor the test would pass even if no clip ever reached the cache.
    EXPECT_GT(cached, 20) << "the generated clips go through the cache";
}

}  // namespace
}  // namespace Testing
