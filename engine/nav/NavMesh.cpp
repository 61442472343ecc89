/*
 * Bakes level triangles into a tiled Detour navigation mesh and answers nearest-point and path
 * queries on it. NavGeometry gathers the triangles with a consistent winding, which the slope test
 * relies on. NavMesh::Bake checks the input, sizes a tile grid, then reads the tiles from the disk
 * cache or lets several threads run TileBaker over them. The calling thread alone adds the tiles
 * to the mesh, in grid order. The members are set only once the mesh and its query are both ready,
 * and until then the queries return false.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <span>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <fmt/format.h>

#include "engine/core/DiskCache.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {

// Must not exceed Detour's DT_VERTS_PER_POLYGON, or dtCreateNavMeshData refuses the tile.
constexpr int MaxVertsPerPoly = 6;
// Written into the walkable polygons by TileBaker and required by the query filter; the two have
// to agree or no polygon is found.
constexpr unsigned short WalkFlag = 1;
// Caps both the polygons of a path and its corners. A longer route is cut off at this many
// polygons and reported as incomplete.
constexpr int MaxPathPolys = 512;

// The buffer comes from Detour's allocator and is owned by whoever holds this struct, until the
// mesh takes it over or dtFree releases it. Null data without `failed` means a tile with nothing
// to walk on.
struct TileData {
    unsigned char* data = nullptr;
    int size = 0;
    int polygons = 0;
    bool failed = false;
};

// One tile's bake, the pipeline of Recast from rasterising to the Detour tile.
struct TileBaker {
    // The worker threads share one baker, so Bake is const and changes only its own copy of
    // `base`. The referenced objects have to outlive the threads.
    const NavGeometry& geometry;
    const std::vector<unsigned char>& areas;
    const rcConfig& base;
    glm::vec3 origin;
    float tileWorld;
    glm::vec3 limitMin, limitMax;  // nothing outside is walkable (the tiles at its rim reach past it)

    void CutToLimits(rcCompactHeightfield& chf) const {
        for (int z = 0; z < chf.height; ++z)
            for (int x = 0; x < chf.width; ++x) {
                // Cells are judged by their centre: with bmin 0 and cells of 0.3, cell 4 is tested
                // at 4.5 * 0.3 = 1.35.
                const float wx = chf.bmin[0] + (static_cast<float>(x) + 0.5f) * chf.cs;
                const float wz = chf.bmin[2] + (static_cast<float>(z) + 0.5f) * chf.cs;
                const bool outside = wx < limitMin.x || wx > limitMax.x || wz < limitMin.z || wz > limitMax.z;
                const rcCompactCell& cell = chf.cells[x + z * chf.width];
                for (unsigned i = cell.index, end = cell.index + cell.count; i < end; ++i) {
                    const float wy = chf.bmin[1] + static_cast<float>(chf.spans[i].y) * chf.ch;
                    if (outside || wy < limitMin.y || wy > limitMax.y) chf.areas[i] = RC_NULL_AREA;
                }
            }
    }

    // Returns the tile's Detour data, or no data for an empty tile. The steps feed one another, so
    // their order is fixed.
    TileData Bake(int tx, int ty) const {
        TileData out;
        rcConfig cfg = base;
        // The tile is baked with a border so that it sees the same geometry near its edge as its
        // neighbour does. For tile 1 with origin 0, tileWorld 9.6, a border of 5 and cells of 0.3,
        // x runs from 9.6 - 1.5 = 8.1 to 19.2 + 1.5 = 20.7, which is 42 cells.
        cfg.bmin[0] = origin.x + static_cast<float>(tx) * tileWorld - static_cast<float>(cfg.borderSize) * cfg.cs;
        cfg.bmin[2] = origin.z + static_cast<float>(ty) * tileWorld - static_cast<float>(cfg.borderSize) * cfg.cs;
        cfg.bmax[0] = origin.x + static_cast<float>(tx + 1) * tileWorld + static_cast<float>(cfg.borderSize) * cfg.cs;
        cfg.bmax[2] = origin.z + static_cast<float>(ty + 1) * tileWorld + static_cast<float>(cfg.borderSize) * cfg.cs;

        std::vector<int> tris;
        std::vector<unsigned char> triAreas;
        const auto& v = geometry.vertices;
        const auto& idx = geometry.indices;
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            const glm::vec3& a = v[static_cast<size_t>(idx[t])];
            const glm::vec3& b = v[static_cast<size_t>(idx[t + 1])];
            const glm::vec3& c = v[static_cast<size_t>(idx[t + 2])];
            // Only x and z are compared, since the grid has a single layer of tiles that share one
            // height range.
            if (std::max({a.x, b.x, c.x}) < cfg.bmin[0] || std::min({a.x, b.x, c.x}) > cfg.bmax[0]) continue;
            if (std::max({a.z, b.z, c.z}) < cfg.bmin[2] || std::min({a.z, b.z, c.z}) > cfg.bmax[2]) continue;
            tris.insert(tris.end(), {idx[t], idx[t + 1], idx[t + 2]});
            triAreas.push_back(areas[t / 3]);
        }
        // Has to come before `failed` is set, as a tile without triangles is a normal result.
        if (tris.empty()) return out;

        rcContext ctx(false);
        // The destructor releases the Recast objects on each early return below, including when
        // only some were allocated.
        struct Parts {
            rcHeightfield* solid = rcAllocHeightfield();
            rcCompactHeightfield* compact = rcAllocCompactHeightfield();
            rcContourSet* contours = rcAllocContourSet();
            rcPolyMesh* poly = rcAllocPolyMesh();
            rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
            ~Parts() {
                rcFreeHeightField(solid);
                rcFreeCompactHeightfield(compact);
                rcFreeContourSet(contours);
                rcFreePolyMesh(poly);
                rcFreePolyMeshDetail(detail);
            }
        } p;
        // Failure is assumed from here on and withdrawn after the last Recast step, so the returns
        // in between need not set it.
        out.failed = true;
        if (!p.solid || !p.compact || !p.contours || !p.poly || !p.detail) return out;
        if (!rcCreateHeightfield(&ctx, *p.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return out;
        if (!rcRasterizeTriangles(&ctx, &v[0].x, static_cast<int>(v.size()), tris.data(), triAreas.data(),
                                  static_cast<int>(triAreas.size()), *p.solid, cfg.walkableClimb))
            return out;
        // This filter can mark low obstacles walkable again and would undo the ledge filter's
        // work, so it has to run before it.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *p.solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *p.solid);
        if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid, *p.compact)) return out;
        // Cut before the erosion, so that the limits act like walls and the mesh keeps the agent's
        // radius away from them.
        CutToLimits(*p.compact);
        if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *p.compact)) return out;
        if (!rcBuildDistanceField(&ctx, *p.compact)) return out;
        if (!rcBuildRegions(&ctx, *p.compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return out;
        if (!rcBuildContours(&ctx, *p.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *p.contours)) return out;
        if (!rcBuildPolyMesh(&ctx, *p.contours, cfg.maxVertsPerPoly, *p.poly)) return out;
        if (!rcBuildPolyMeshDetail(&ctx, *p.poly, *p.compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                   *p.detail))
            return out;
        out.failed = false;
        if (p.poly->npolys == 0) return out;
        for (int i = 0; i < p.poly->npolys; ++i) {
            // The flag is read from the area before the next line resets that area to 0. In the
            // other order the flags would all be 0 and the query filter would reject the polygons.
            p.poly->flags[i] = p.poly->areas[i] == RC_WALKABLE_AREA ? WalkFlag : 0;
            if (p.poly->areas[i] == RC_WALKABLE_AREA) p.poly->areas[i] = 0;
        }

        dtNavMeshCreateParams params{};
        params.verts = p.poly->verts;
        params.vertCount = p.poly->nverts;
        params.polys = p.poly->polys;
        params.polyAreas = p.poly->areas;
        params.polyFlags = p.poly->flags;
        params.polyCount = p.poly->npolys;
        params.nvp = p.poly->nvp;
        params.detailMeshes = p.detail->meshes;
        params.detailVerts = p.detail->verts;
        params.detailVertsCount = p.detail->nverts;
        params.detailTris = p.detail->tris;
        params.detailTriCount = p.detail->ntris;
        params.tileX = tx;
        params.tileY = ty;
        params.tileLayer = 0;
        rcVcopy(params.bmin, p.poly->bmin);
        rcVcopy(params.bmax, p.poly->bmax);
        // Converted back from whole cells, so Detour gets the rounded size: 7 cells of 0.3 give
        // 2.1 for an agent of 2.0.
        params.walkableHeight = static_cast<float>(cfg.walkableHeight) * cfg.ch;
        params.walkableRadius = static_cast<float>(cfg.walkableRadius) * cfg.cs;
        params.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        // The tree lets box searches such as findNearestPoly skip most of a tile's polygons.
        // ValidTile checks its nodes when a tile is read back.
        params.buildBvTree = true;
        if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
            out.failed = true;
            return out;
        }
        out.polygons = p.poly->npolys;
        return out;
    }
};

// Everything a bake's result depends on (the thread count does not change it).
uint64_t BakeKey(const NavGeometry& geometry, const NavBakeSettings& s, int tileSize) {
    CacheHasher h;
    h.Add(std::string_view("navmesh"));
    h.Add(DT_NAVMESH_VERSION);
    // Each count goes in ahead of its array, so that bytes moving from one array to the other
    // still change the key.
    h.Add(static_cast<uint64_t>(geometry.vertices.size()));
    h.Add(geometry.vertices.data(), geometry.vertices.size() * sizeof(glm::vec3));
    h.Add(static_cast<uint64_t>(geometry.indices.size()));
    h.Add(geometry.indices.data(), geometry.indices.size() * sizeof(int));
    for (float f :
         {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope, s.regionMinSize,
          s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError})
        h.Add(f);
    h.Add(s.tileSize);
    // The size actually used goes in beside the requested one, as Bake may have doubled it to fit
    // the grid.
    h.Add(tileSize);
    h.Add(s.bounds.has_value());
    if (s.bounds) {
        h.Add(s.bounds->Min());
        h.Add(s.bounds->Max());
    }
    return h.Value();
}

// Rounds up to a multiple of four, as Detour pads the arrays of a tile: 13 becomes 16 and 16 stays
// 16.
size_t Align4(size_t n) { return (n + 3) & ~size_t{3}; }

// A tile read back from the cache is checked as Detour will walk it: the sizes its header
// gives, and every index into its own arrays, so a file changed on disk can never send a query
// outside the tile.
bool ValidTile(std::span<const unsigned char> data, int tx, int ty, int maxPolys) {
    if (data.size() < sizeof(dtMeshHeader)) return false;
    dtMeshHeader h;
    // Copied out rather than cast, because the bytes in the cache buffer need not be aligned for
    // the struct.
    std::memcpy(&h, data.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION || h.x != tx || h.y != ty || h.layer != 0)
        return false;
    // The bake makes no off-mesh connections, so a tile that has them is refused, and the layout
    // below leaves no room for them.
    if (h.polyCount <= 0 || h.polyCount > maxPolys || h.vertCount <= 0 || h.vertCount > 0xffff || h.maxLinkCount < 0 ||
        h.detailMeshCount != h.polyCount || h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0 ||
        h.offMeshConCount != 0)
        return false;
    // The offsets follow the order in which Detour lays out a tile: header, vertices, polygons,
    // links, detail meshes, detail vertices, detail triangles, tree nodes. The sum must match the
    // data exactly, so a truncated or overlong tile is refused.
    const size_t polysAt = Align4(sizeof(dtMeshHeader)) + Align4(sizeof(float) * 3 * static_cast<size_t>(h.vertCount));
    const size_t linksAt = polysAt + Align4(sizeof(dtPoly) * static_cast<size_t>(h.polyCount));
    const size_t detailAt = linksAt + Align4(sizeof(dtLink) * static_cast<size_t>(h.maxLinkCount));
    const size_t detailVertsAt = detailAt + Align4(sizeof(dtPolyDetail) * static_cast<size_t>(h.detailMeshCount));
    const size_t trisAt = detailVertsAt + Align4(sizeof(float) * 3 * static_cast<size_t>(h.detailVertCount));
    const size_t bvAt = trisAt + Align4(4 * static_cast<size_t>(h.detailTriCount));
    const size_t end = bvAt + Align4(sizeof(dtBVNode) * static_cast<size_t>(h.bvNodeCount));
    if (end != data.size()) return false;
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly poly;
        std::memcpy(&poly, data.data() + polysAt + sizeof(dtPoly) * static_cast<size_t>(i), sizeof poly);
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON || poly.getType() != DT_POLYTYPE_GROUND)
            return false;
        for (int j = 0; j < poly.vertCount; ++j) {
            if (poly.verts[j] >= h.vertCount) return false;
            const unsigned short nei = poly.neis[j];
            // 0 means no neighbour and DT_EXT_LINK marks a border to another tile. Other values
            // are a polygon index plus one, so 5 names polygon 4.
            if (nei != 0 && !(nei & DT_EXT_LINK) && nei - 1 >= h.polyCount) return false;
        }
        dtPolyDetail detail;
        std::memcpy(&detail, data.data() + detailAt + sizeof(dtPolyDetail) * static_cast<size_t>(i), sizeof detail);
        if (detail.vertBase + detail.vertCount > static_cast<unsigned>(h.detailVertCount) ||
            detail.triBase + detail.triCount > static_cast<unsigned>(h.detailTriCount))
            return false;
        // A detail triangle is four bytes, three corners and a flag byte. Corners number the
        // polygon's own vertices first and then its detail vertices: with 4 and 2 of them, 0 to 5
        // are valid.
        for (unsigned t = detail.triBase; t < detail.triBase + detail.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (data[trisAt + 4 * t + static_cast<size_t>(k)] >= poly.vertCount + detail.vertCount) return false;
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode node;
        std::memcpy(&node, data.data() + bvAt + sizeof(dtBVNode) * static_cast<size_t>(i), sizeof node);
        // A node with i >= 0 is a leaf naming a polygon; a negative one says how many nodes to
        // skip. At node 6 of 10, -4 lands exactly on the end and passes, while -5 is refused. The
        // 64-bit negation keeps the smallest int from overflowing.
        if (node.i >= h.polyCount || (node.i < 0 && -static_cast<int64_t>(node.i) > h.bvNodeCount - i)) return false;
    }
    return true;
}

// The cached tiles: their count, then each tile's grid index, polygons and Detour data.
bool ReadTiles(std::span<const unsigned char> bytes, dtNavMesh& mesh, int tw, int th, int maxPolys,
               NavBakeReport& report) {
    // On failure the mesh may already hold some tiles and the report their counts, so the caller
    // has to discard both.
    CacheReader in(bytes);
    uint32_t count = 0;
    if (!in.Get(count) || count > static_cast<uint32_t>(tw * th)) return false;
    int lastIndex = -1;
    for (uint32_t k = 0; k < count; ++k) {
        int32_t index = 0, polygons = 0;
        uint32_t size = 0;
        std::span<const unsigned char> data;
        if (!in.Get(index) || !in.Get(polygons) || !in.Get(size) || !in.View(size, data)) return false;
        // Indices must strictly rise, the order in which Bake writes them, which also rules out a
        // tile appearing twice.
        if (index <= lastIndex || index >= tw * th) return false;
        lastIndex = index;
        if (!ValidTile(data, index % tw, index / tw, maxPolys)) return false;
        // The mesh takes ownership and releases the tile with Detour's own free, so it needs a
        // dtAlloc copy rather than a view into the cache buffer.
        auto* copy = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!copy) return false;
        std::memcpy(copy, data.data(), size);
        if (dtStatusFailed(mesh.addTile(copy, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            // A tile that could not be added still belongs to the caller.
            dtFree(copy);
            return false;
        }
        ++report.tiles;
        report.polygons += polygons;
    }
    return in.AtEnd();
}

// The processors this process may run on: a run pinned to one core bakes on one thread rather
// than switching between as many threads as the machine has cores.
int UsableProcessors() {
#if defined(__linux__)
    // If the affinity cannot be read, for instance when the machine has more processors than
    // cpu_set_t can hold, the general count below is used.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of 1.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// The smallest number of bits that can number `count` things: 1 gives 0, 5 gives 3 and 4096 gives
// 12.
int BitsFor(int count) {
    int bits = 0;
    while ((1 << bits) < count) ++bits;
    return bits;
}

}  // namespace

void NavGeometry::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // Three new vertices are added even where triangles touch; the winding is kept as given and
    // decides which side counts as the top.
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void NavGeometry::AddBox(const glm::mat4& toWorld, const glm::vec3& center, const glm::vec3& size) {
    const glm::vec3 h = size * 0.5f;
    glm::vec3 corner[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of the index choose the positive side in x, y and z: corner 5 (binary
        // 101) lies at +x, -y, +z.
        const glm::vec3 local = center + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        corner[i] = glm::vec3(toWorld * glm::vec4(local, 1.0f));
    }
    const glm::vec3 mid = glm::vec3(toWorld * glm::vec4(center, 1.0f));
    // Faces by the bit that stays fixed; each quad is wound so that it faces away from the
    // centre, whatever the transform's handedness.
    static constexpr int Faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : Faces) {
        glm::vec3 q[4] = {corner[f[0]], corner[f[1]], corner[f[2]], corner[f[3]]};
        const glm::vec3 faceMid = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
        // Swapping the second and fourth corners reverses the loop but keeps the 0-2 diagonal, so
        // both triangles below turn over together.
        if (glm::dot(glm::cross(q[1] - q[0], q[2] - q[0]), faceMid - mid) < 0.0f) std::swap(q[1], q[3]);
        AddTriangle(q[0], q[1], q[2]);
        AddTriangle(q[0], q[2], q[3]);
    }
}

void NavGeometry::AddMesh(const glm::mat4& toWorld, const std::vector<glm::vec3>& meshVertices,
                          const std::vector<int>& meshIndices) {
    // Taken before the new vertices are appended, since the mesh's indices count from its own
    // first vertex. With base 10, triangle 0, 1, 2 becomes 10, 12, 11, or 10, 11, 12 under a
    // mirroring transform.
    const int base = static_cast<int>(vertices.size());
    const int count = static_cast<int>(meshVertices.size());
    for (const glm::vec3& p : meshVertices) vertices.push_back(glm::vec3(toWorld * glm::vec4(p, 1.0f)));
    // Clockwise fronts become counter-clockwise ones; a mirroring transform turns them once more.
    const bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0.0f;
    for (size_t t = 0; t + 2 < meshIndices.size(); t += 3) {
        const int a = meshIndices[t], b = meshIndices[t + 1], c = meshIndices[t + 2];
        // A triangle that points outside its mesh is dropped alone; the rest of the mesh is still
        // added.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        if (mirrored) indices.insert(indices.end(), {base + a, base + b, base + c});
        else indices.insert(indices.end(), {base + a, base + c, base + b});
    }
}

Bounds NavGeometry::GetBounds() const {
    if (vertices.empty()) return {};
    glm::vec3 mn = vertices[0], mx = vertices[0];
    for (const glm::vec3& p : vertices) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    return Bounds::FromMinMax(mn, mx);
}

// Objects from Detour's allocator have to go back through its own free functions, not through
// delete.
void NavMesh::MeshDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
void NavMesh::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }

NavMesh::NavMesh() : _filter(std::make_unique<dtQueryFilter>()) {
    _filter->setIncludeFlags(WalkFlag);
    _filter->setExcludeFlags(0);
}

NavMesh::~NavMesh() = default;

void NavMesh::Clear() {
    // The query keeps a raw pointer to the mesh, so it goes first.
    _query.reset();
    _mesh.reset();
}

// The old mesh is dropped at once, so a failed bake leaves none, and queries must not run on this
// object meanwhile. `progress` is called on the calling thread only.
NavBakeReport NavMesh::Bake(const NavGeometry& geometry, const NavBakeSettings& settings,
                            const std::function<void(float)>& progress, std::string_view cacheName) {
    const auto start = std::chrono::steady_clock::now();
    NavBakeReport report;
    Clear();
    _settings = settings;
    // An empty error means success. Any other text also clears the mesh.
    auto finish = [&](std::string error) {
        report.error = std::move(error);
        report.ok = report.error.empty();
        report.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!report.ok) Clear();
        return report;
    };
    // A finished mesh, baked or read back, becomes this one with its query.
    auto adopt = [&](std::unique_ptr<dtNavMesh, MeshDeleter> mesh) {
        std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
        // The number is the size of the search's node pool; a search that runs out of nodes ends
        // with a partial path.
        if (!query || dtStatusFailed(query->init(mesh.get(), 4096)))
            return finish("the navigation query could not be set up");
        // Moving the pointer leaves the mesh at its address, so the query initialised with it
        // stays valid.
        _mesh = std::move(mesh);
        _query = std::move(query);
        return finish({});
    };
    // The cell sizes are divisors further down, and the tile size bounds the grid. A NaN in one of
    // these fails its comparison and is refused too.
    const bool sane = settings.cellSize > 0.01f && settings.cellHeight > 0.01f && settings.agentHeight > 0.0f &&
                      settings.agentRadius >= 0.0f && settings.agentMaxClimb >= 0.0f && settings.tileSize >= 8 &&
                      settings.agentMaxSlope > 0.0f && settings.agentMaxSlope < 90.0f;
    if (!sane) return finish("the bake settings are out of range");
    if (geometry.empty()) return finish("the level has no static colliders to walk on");
    // A NaN or infinite point would spoil the bounds, and converting them to tile counts would be
    // undefined.
    for (const glm::vec3& p : geometry.vertices)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return finish("the level's static geometry has a point that is not a finite number");

    const Bounds bounds = geometry.GetBounds();
    glm::vec3 bmin = bounds.Min(), bmax = bounds.Max();
    if (settings.bounds) {
        bmin = glm::max(bmin, settings.bounds->Min());
        bmax = glm::min(bmax, settings.bounds->Max());
        // x and z need a real extent, but equal heights are accepted, because a flat floor has
        // none.
        if (bmin.x >= bmax.x || bmin.y > bmax.y || bmin.z >= bmax.z)
            return finish("the navigation bounds hold none of the level's static geometry");
    }
    // The floor of the grid sits just under one cell below the lowest point, so that surfaces a
    // whole number of cells above it rasterise onto their own height rather than one cell up
    // (a float quotient of 11.0000001 rounds up to 12); agents then stand on the floor, not
    // above it.
    bmin.y -= settings.cellHeight * 0.99f;
    bmax.y += settings.agentHeight;

    // Grow the tiles until the grid fits the tile bits of a 32-bit polygon reference (12 bits
    // for tiles, 10 for the polygons of a tile, the rest for the salt).
    int tileSize = settings.tileSize;
    int tw = 0, th = 0;
    for (;;) {
        const float tileWorld = static_cast<float>(tileSize) * settings.cellSize;
        tw = std::max(1, static_cast<int>(std::ceil((bmax.x - bmin.x) / tileWorld)));
        th = std::max(1, static_cast<int>(std::ceil((bmax.z - bmin.z) / tileWorld)));
        // A level 1000 wide and deep with cells of 0.1 and tiles of 64 needs 157 x 157 = 24649
        // tiles; at 128 it needs 79 x 79 = 6241, and at 256 it fits with 40 x 40 = 1600. The
        // product is taken in 64 bits because it could overflow an int.
        if (static_cast<int64_t>(tw) * th <= 4096) break;
        if (tileSize >= 4096) return finish("the level is too large to bake");
        tileSize *= 2;
    }
    const float tileWorld = static_cast<float>(tileSize) * settings.cellSize;

    rcConfig cfg{};
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.agentMaxSlope;
    // Height and radius round up and climb rounds down, so rounding never lets the agent through
    // where its real size would not go. With cells 0.25 high, a height of 1.8 takes 8 cells and a
    // climb of 0.4 takes 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(settings.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = settings.edgeMaxError;
    // The setting is the side of a square in cells, while Recast wants an area: 8 becomes 64
    // cells.
    cfg.minRegionArea = static_cast<int>(settings.regionMinSize * settings.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(settings.regionMergeSize * settings.regionMergeSize);
    cfg.maxVertsPerPoly = MaxVertsPerPoly;
    cfg.tileSize = tileSize;
    // Erosion eats the radius inwards from the heightfield's rim; the border, with three cells to
    // spare, keeps that out of the tile proper. A radius of 2 gives a border of 5, and a tile of
    // 64 becomes 74 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = settings.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * settings.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * settings.detailSampleMaxError;
    // Only the height range is common to the tiles; TileBaker::Bake fills in x and z for each.
    cfg.bmin[1] = bmin.y;
    cfg.bmax[1] = bmax.y;

    // One entry per triangle, starting as not walkable. The marking only raises those whose upward
    // normal is within the slope limit, so a floor wound the wrong way stays at 0.
    std::vector<unsigned char> areas(geometry.indices.size() / 3, 0);
    {
        rcContext ctx(false);
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, &geometry.vertices[0].x,
                                static_cast<int>(geometry.vertices.size()), geometry.indices.data(),
                                static_cast<int>(areas.size()), areas.data());
    }

    dtNavMeshParams params{};
    params.orig[0] = bmin.x;
    params.orig[1] = bmin.y;
    params.orig[2] = bmin.z;
    params.tileWidth = tileWorld;
    params.tileHeight = tileWorld;
    const int tileBits = std::max(1, BitsFor(tw * th));
    params.maxTiles = 1 << tileBits;
    // The grid has at most 4096 tiles, so tileBits is at most 12 and 22 - 12 leaves the full 10
    // bits, or 1024 polygons a tile. Detour needs the remaining 10 bits for the salt and refuses
    // to initialise with fewer.
    params.maxPolys = 1 << std::min(10, 22 - tileBits);
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) return finish("the navigation mesh could not be set up");

    const bool cache = !cacheName.empty() && DiskCache::Enabled();
    const uint64_t cacheKey = cache ? BakeKey(geometry, settings, tileSize) : 0;
    if (cache)
        if (const auto bytes = DiskCache::Read(cacheName, cacheKey)) {
            if (ReadTiles(*bytes, *mesh, tw, th, params.maxPolys, report) && report.polygons > 0) {
                report.fromCache = true;
                return adopt(std::move(mesh));
            }
            Log::Warning("Navigation: the cached mesh in {} does not fit its level; baking it again",
                         DiskCache::PathOf(cacheName));
            // The failed read may have added some tiles, so the counts and the mesh both start
            // afresh.
            report.tiles = report.polygons = 0;
            mesh.reset(dtAllocNavMesh());
            if (!mesh || dtStatusFailed(mesh->init(&params))) return finish("the navigation mesh could not be set up");
        }

    const TileBaker baker{geometry, areas, cfg, bmin, tileWorld, bmin, bmax};
    const int total = tw * th;
    // Sized up front, so that each thread writes its own element without a lock; the vector must
    // not grow while they run.
    std::vector<TileData> tiles(static_cast<size_t>(total));
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    auto work = [&] {
        // The atomic counter hands out each tile index once, so slow tiles do not hold up the
        // other threads.
        for (int i = next++; i < total; i = next++) {
            tiles[static_cast<size_t>(i)] = baker.Bake(i % tw, i / tw);
            ++done;
        }
    };
    int threads = settings.threads > 0 ? settings.threads : UsableProcessors();
    threads = std::clamp(threads, 1, std::max(1, total));
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread is the first worker.
    for (int i = 1; i < threads; ++i) pool.emplace_back(work);
    // The calling thread bakes too, and tells the progress between its tiles.
    for (int i = next++; i < total; i = next++) {
        tiles[static_cast<size_t>(i)] = baker.Bake(i % tw, i / tw);
        ++done;
        if (progress) progress(static_cast<float>(done.load()) / static_cast<float>(total));
    }
    // The results may be read only after the join. Another thread may have finished last, so the
    // final progress of 1 is reported separately.
    for (std::thread& t : pool) t.join();
    if (progress) progress(1.0f);

    bool failed = false;
    CacheWriter out;
    // Holds the place of the tile count, which is known only after the loop and is then written
    // over these first four bytes.
    if (cache) out.Put(uint32_t{0});
    uint32_t cachedTiles = 0;
    for (size_t i = 0; i < tiles.size(); ++i) {
        TileData& t = tiles[i];
        failed = failed || t.failed;
        if (!t.data) continue;
        // The bytes are stored before addTile, which takes the buffer over and writes its links
        // into it.
        if (cache && !failed) {
            out.Put(static_cast<int32_t>(i));
            out.Put(static_cast<int32_t>(t.polygons));
            out.Put(static_cast<uint32_t>(t.size));
            out.PutBytes(t.data, static_cast<size_t>(t.size));
            ++cachedTiles;
        }
        // After one failure the remaining buffers are freed here instead of added; tiles already
        // in the mesh are freed with it.
        if (failed || dtStatusFailed(mesh->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(t.data);
            failed = true;
            continue;
        }
        ++report.tiles;
        report.polygons += t.polygons;
    }
    if (failed) return finish("a tile of the navigation mesh failed to bake (out of memory?)");
    if (report.polygons == 0) return finish("the level has no walkable surface");
    if (cache) {
        std::memcpy(out.bytes.data(), &cachedTiles, sizeof cachedTiles);
        DiskCache::Write(cacheName, cacheKey, out.bytes);
    }
    return adopt(std::move(mesh));
}

// `extents` is half the size of the search box. On failure outPoint is left as it was.
bool NavMesh::FindNearest(const glm::vec3& point, const glm::vec3& extents, glm::vec3& outPoint) const {
    if (!_query) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success even when the box holds no polygon, so the reference has to be
    // checked as well.
    if (dtStatusFailed(_query->findNearestPoly(&point.x, &extents.x, _filter.get(), &ref, nearest)) || !ref)
        return false;
    outPoint = glm::vec3(nearest[0], nearest[1], nearest[2]);
    return true;
}

// Also returns true for a partial path that stops short of `to`; only outComplete tells the two
// apart.
bool NavMesh::FindPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& outCorners,
                       bool* outComplete) const {
    outCorners.clear();
    if (outComplete) *outComplete = false;
    if (!_query) return false;
    // Half sizes of the box around each end: an end with no mesh within 2 units sideways and 4 up
    // or down gives no path.
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    dtPolyRef startRef = 0, endRef = 0;
    float startPt[3], endPt[3];
    _query->findNearestPoly(&from.x, extents, _filter.get(), &startRef, startPt);
    _query->findNearestPoly(&to.x, extents, _filter.get(), &endRef, endPt);
    // The references start at 0 and stay so when a search fails, so this covers both searches.
    if (!startRef || !endRef) return false;
    std::vector<dtPolyRef> polys(MaxPathPolys);
    int count = 0;
    if (dtStatusFailed(
            _query->findPath(startRef, endRef, startPt, endPt, _filter.get(), polys.data(), &count, MaxPathPolys)) ||
        count == 0)
        return false;
    const bool complete = polys[static_cast<size_t>(count - 1)] == endRef;
    // A partial path stops in another polygon than the goal's, so the end point is pulled onto
    // that last polygon and the corners finish there.
    if (!complete) _query->closestPointOnPoly(polys[static_cast<size_t>(count - 1)], endPt, endPt, nullptr);
    std::vector<float> straight(MaxPathPolys * 3);
    int corners = 0;
    if (dtStatusFailed(_query->findStraightPath(startPt, endPt, polys.data(), count, straight.data(), nullptr, nullptr,
                                                &corners, MaxPathPolys)))
        return false;
    for (int i = 0; i < corners; ++i)
        outCorners.emplace_back(straight[static_cast<size_t>(i) * 3], straight[static_cast<size_t>(i) * 3 + 1],
                                straight[static_cast<size_t>(i) * 3 + 2]);
    if (outComplete) *outComplete = complete;
    return !outCorners.empty();
}

// An edge shared by two polygons is reported once from each side.
void NavMesh::ForEachEdge(const std::function<void(const glm::vec3&, const glm::vec3&)>& edge) const {
    if (!_mesh) return;
    const dtNavMesh& mesh = *_mesh;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // getMaxTiles counts slots rather than loaded tiles, and an unused slot has no header.
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            for (int j = 0; j < poly.vertCount; ++j) {
                const float* a = &tile->verts[poly.verts[j] * 3];
                // The modulo closes the loop: with 4 corners, the edge from corner 3 runs back to
                // corner 0.
                const float* b = &tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
                edge(glm::vec3(a[0], a[1], a[2]), glm::vec3(b[0], b[1], b[2]));
            }
        }
    }
}

}  // namespace Engine
