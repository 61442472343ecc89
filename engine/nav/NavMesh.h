#pragma once
// The navigation mesh of a level: baked with Recast from triangles (NavGeometry), tile by tile,
// into a Detour mesh that the crowd and the path queries walk on. The tiles make the bake grow
// with the level instead of with one huge grid, and they bake on several threads; the result
// does not depend on the thread count, since each tile sees the same input.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Bounds.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace Engine {

// What the mesh is baked for: the largest agent that walks on it, and the resolution.
struct NavBakeSettings {
    float cellSize = 0.3f;     // horizontal voxel size (m)
    float cellHeight = 0.05f;  // vertical voxel size (m); the level's heights are multiples of it
    float agentHeight = 2.0f;
    float agentRadius = 0.4f;
    // The level's stairs have 0.25 m steps; a cell on them sees one step up and one down among
    // its neighbours, and Recast takes a cell whose neighbours differ by more than the climb
    // for a ledge, so the climb covers two steps.
    float agentMaxClimb = 0.55f;
    float agentMaxSlope = 45.0f;  // degrees
    int tileSize = 64;            // cells per tile side
    float regionMinSize = 8.0f;   // cells (square root of the area)
    float regionMergeSize = 20.0f;
    float edgeMaxLength = 12.0f;        // m
    float edgeMaxError = 1.3f;          // cells
    float detailSampleDistance = 2.0f;  // cells
    float detailSampleMaxError = 1.0f;  // cells
    int threads = 0;                    // 0: one per processor the process may run on
    // Only this box is baked, when set (the level's NavMeshBounds).
    std::optional<Bounds> bounds;
};

// Triangles to bake, in world space, wound counter-clockwise seen from the side they face.
struct NavGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;

    void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
    // A box of `size` around `center` in the space of `toWorld`.
    void AddBox(const glm::mat4& toWorld, const glm::vec3& center, const glm::vec3& size);
    // A triangle mesh whose front faces wind clockwise seen from the front (the physics
    // convention), in the space of `toWorld`.
    void AddMesh(const glm::mat4& toWorld, const std::vector<glm::vec3>& meshVertices,
                 const std::vector<int>& meshIndices);
    Bounds GetBounds() const;
    bool empty() const { return indices.empty(); }
};

struct NavBakeReport {
    bool ok = false;
    std::string error;  // why there is no mesh, when !ok
    int tiles = 0;      // tiles with walkable polygons
    int polygons = 0;
    double milliseconds = 0.0;
    bool fromCache = false;  // the tiles of an earlier run's bake of the same input were read back
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the mesh with one baked from `geometry`. `progress` (may be empty) hears the
    // share of tiles done, from the calling thread. A bake that finds nothing to walk on leaves
    // no mesh and says why in the report. With a `cacheName` (and the disk cache on) the tiles
    // are kept under that name, and a later bake of the same geometry and settings by the same
    // build reads them back instead of baking: the mesh is the same, byte for byte.
    NavBakeReport Bake(const NavGeometry& geometry, const NavBakeSettings& settings,
                       const std::function<void(float)>& progress = {}, std::string_view cacheName = {});
    void Clear();
    bool HasMesh() const { return _mesh != nullptr; }
    const NavBakeSettings& Settings() const { return _settings; }

    // The point of the mesh nearest to `point` within `extents` (half sizes of the search box);
    // false when there is none.
    bool FindNearest(const glm::vec3& point, const glm::vec3& extents, glm::vec3& outPoint) const;
    // The corners of the shortest path from `from` to `to`, both ends included. False when an
    // end is off the mesh or no polygon path exists; a path to the nearest reachable point of
    // an unreachable goal is returned with `outComplete` false.
    bool FindPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& outCorners,
                  bool* outComplete = nullptr) const;
    // Each polygon's outline, edge by edge, for the debug view.
    void ForEachEdge(const std::function<void(const glm::vec3&, const glm::vec3&)>& edge) const;

    dtNavMesh* Detour() const { return _mesh.get(); }
    dtNavMeshQuery* Query() const { return _query.get(); }
    const dtQueryFilter& Filter() const { return *_filter; }

private:
    struct MeshDeleter {
        void operator()(dtNavMesh* m) const;
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const;
    };
    std::unique_ptr<dtNavMesh, MeshDeleter> _mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> _query;
    std::unique_ptr<dtQueryFilter> _filter;
    NavBakeSettings _settings;
};

}  // namespace Engine
