// A level's navigation mesh read back from the disk cache: the same mesh as a bake, a new bake
// whenever its input changes, and a bake (with a warning, never a crash) when the stored tiles
// were tampered with in a way their file check cannot see.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <DetourNavMesh.h>

#include "engine/core/DiskCache.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "support/TempCacheFolder.h"

using namespace Engine;

namespace Testing {
namespace {

// Bakes a small level under one cache entry name and compares the result with a bake made without
// a name, which serves as the reference. The report's fromCache flag tells which way a mesh came
// about, and Outlines() turns a mesh into numbers that can be compared exactly. For the damaged
// entries, Tamper() edits the stored file between two bakes and makes its size and check match
// again, so the load gets past the file check and has to judge the tiles themselves.
constexpr const char* Entry = "nav-test";
constexpr size_t HeaderSize = 40;  // the cache file's own header, before the tiles
// The check fills bytes 32 to 39, the last of the header, and the size of the contents lies in the
// 8 bytes before it, from 24.
constexpr size_t CheckAt = 32;     // where that header keeps the check of the contents

// The floor's top is at y = 0 and the wall stands on it up to y = 3. Moving wallX changes the
// input geometry and nothing else.
NavGeometry FloorAndWall(float wallX = 0.0f) {
    NavGeometry g;
    g.AddBox(glm::mat4(1), {0, -0.5f, 0}, {20, 1, 20});
    g.AddBox(glm::mat4(1), {wallX, 1.5f, 0}, {0.5f, 3, 12});
    return g;
}

NavBakeSettings SmallTiles() {
    NavBakeSettings s;
    s.tileSize = 16;  // several tiles, so the cache holds more than one
    return s;
}

// Six floats per edge, in the order the mesh reports them. Comparing two lists is therefore exact
// and also fails when the same edges come in another order.
std::vector<float> Outlines(const NavMesh& mesh) {
    std::vector<float> out;
    mesh.ForEachEdge([&](const glm::vec3& a, const glm::vec3& b) {
        out.insert(out.end(), {a.x, a.y, a.z, b.x, b.y, b.z});
    });
    return out;
}

// Changes the stored tiles and writes the file's check again, as only a deliberate edit would.
void Tamper(void (*edit)(std::vector<unsigned char>& tiles)) {
    const std::string path = DiskCache::PathOf(Entry);
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    // Needs a file of at least HeaderSize bytes, so an entry must have been stored by a bake
    // before this is called.
    std::vector<unsigned char> tiles(file.begin() + HeaderSize, file.end());
    edit(tiles);
    CacheHasher h;
    h.Add(tiles.data(), tiles.size());
    // Taken after the edit, which may change the length: the entry cut in half has to carry its
    // new size to get past the file check.
    const uint64_t check = h.Value(), size = tiles.size();
    file.resize(HeaderSize);
    std::memcpy(file.data() + CheckAt - 8, &size, 8);
    std::memcpy(file.data() + CheckAt, &check, 8);
    file.insert(file.end(), tiles.begin(), tiles.end());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// The first tile's Detour data starts after the tile count and its index, polygons and size.
constexpr size_t FirstTile = 4 + 4 + 4 + 4;

TEST(NavCache, ASecondBakeOfTheSameLevelReadsTheSameMesh) {
    TempCacheFolder folder;
    NavMesh fresh, first, second;
    const NavBakeReport plain = fresh.Bake(FloorAndWall(), SmallTiles());
    ASSERT_TRUE(plain.ok);
    const NavBakeReport baked = first.Bake(FloorAndWall(), SmallTiles(), {}, Entry);
    const NavBakeReport read = second.Bake(FloorAndWall(), SmallTiles(), {}, Entry);
    ASSERT_TRUE(baked.ok && read.ok);
    EXPECT_FALSE(baked.fromCache);
    EXPECT_TRUE(read.fromCache);
    EXPECT_EQ(read.tiles, plain.tiles);
    EXPECT_EQ(read.polygons, plain.polygons);
    // With a single tile, the step from one stored tile to the next would go untested.
    EXPECT_GT(read.tiles, 2);
    EXPECT_EQ(Outlines(second), Outlines(fresh));

    std::vector<glm::vec3> a, b;
    ASSERT_TRUE(fresh.FindPath({-5, 0, 0}, {5, 0, 0}, a));
    ASSERT_TRUE(second.FindPath({-5, 0, 0}, {5, 0, 0}, b));
    EXPECT_EQ(a, b);
}

TEST(NavCache, AChangedInputBakesAfresh) {
    TempCacheFolder folder;
    NavMesh mesh;
    ASSERT_TRUE(mesh.Bake(FloorAndWall(), SmallTiles(), {}, Entry).ok);
    const NavBakeReport moved = mesh.Bake(FloorAndWall(2.0f), SmallTiles(), {}, Entry);
    EXPECT_FALSE(moved.fromCache) << "the wall moved";
    // A bake without the cache shows that the mesh now has the wall at x = 2 and kept nothing of
    // the earlier one.
    NavMesh plain;
    plain.Bake(FloorAndWall(2.0f), SmallTiles());
    EXPECT_EQ(Outlines(mesh), Outlines(plain));

    // The wall stays at 2 from here on, so the radius alone differs from the entry stored last,
    // and after that the thread count alone.
    NavBakeSettings wider = SmallTiles();
    wider.agentRadius = 0.6f;
    EXPECT_FALSE(mesh.Bake(FloorAndWall(2.0f), wider, {}, Entry).fromCache) << "the agents grew";
    wider.threads = 3;
    EXPECT_TRUE(mesh.Bake(FloorAndWall(2.0f), wider, {}, Entry).fromCache) << "threads change no tile";
}

TEST(NavCache, TamperedTilesAreBakedAgain) {
    struct Case {
        const char* what;
        void (*edit)(std::vector<unsigned char>&);
    };
    // The fixed offsets follow the layout above FirstTile, with the low byte first: t[3] is the
    // top byte of the tile count, and t[14] the third byte of the first tile's size, where 0x7f
    // stands for 127 * 65536, about 8 million bytes.
    const Case cases[] = {
        {"more tiles than the grid holds", [](std::vector<unsigned char>& t) { t[3] = 0x7f; }},
        {"a tile's size beyond the file", [](std::vector<unsigned char>& t) { t[14] = 0x7f; }},
        {"not a Detour tile", [](std::vector<unsigned char>& t) { t[FirstTile] ^= 0xff; }},
        {"a polygon's corner beyond the vertices",
         [](std::vector<unsigned char>& t) {
             dtMeshHeader h;
             std::memcpy(&h, t.data() + FirstTile, sizeof h);
             // In a Detour tile the vertices, 12 bytes each, follow the header rounded up to 4
             // bytes, and the polygons follow them. With a 100-byte header and 10 vertices the
             // first polygon is at 16 + 100 + 120 = 236.
             const size_t polys = FirstTile + ((sizeof h + 3) & ~size_t{3}) + 12 * static_cast<size_t>(h.vertCount);
             const unsigned short bad = 0xfff0;
             std::memcpy(t.data() + polys + offsetof(dtPoly, verts), &bad, sizeof bad);
         }},
        {"a polygon's neighbour beyond the polygons",
         [](std::vector<unsigned char>& t) {
             dtMeshHeader h;
             std::memcpy(&h, t.data() + FirstTile, sizeof h);
             const size_t polys = FirstTile + ((sizeof h + 3) & ~size_t{3}) + 12 * static_cast<size_t>(h.vertCount);
             // Detour marks a neighbour in another tile with the bit 0x8000. This value leaves it
             // clear, so it reads as polygon 32751 of the same tile, neighbours being stored plus
             // one.
             const unsigned short bad = 0x7ff0;
             std::memcpy(t.data() + polys + offsetof(dtPoly, neis), &bad, sizeof bad);
         }},
        {"cut after the first tile", [](std::vector<unsigned char>& t) { t.resize(t.size() / 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder and a log capture per case: an entry or a warning left by the case before could
        // otherwise make this one pass.
        TempCacheFolder folder;
        LogCapture log;
        NavMesh mesh, plain;
        ASSERT_TRUE(mesh.Bake(FloorAndWall(), SmallTiles(), {}, Entry).ok);
        Tamper(c.edit);
        const NavBakeReport again = mesh.Bake(FloorAndWall(), SmallTiles(), {}, Entry);
        ASSERT_TRUE(again.ok);
        EXPECT_FALSE(again.fromCache);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "does not fit its level")) << c.what;
        const NavBakeReport reference = plain.Bake(FloorAndWall(), SmallTiles());
        EXPECT_EQ(Outlines(mesh), Outlines(plain));
        EXPECT_EQ(again.polygons, reference.polygons);
        EXPECT_TRUE(mesh.Bake(FloorAndWall(), SmallTiles(), {}, Entry).fromCache) << "the bake was stored again";
    }
}

}  // namespace
}  // namespace Testing
