/*
 * Builds the basic meshes in code. Round shapes describe an outline from bottom to top, which
 * Revolve turns about the Y axis; Disc closes the flat ends, while the box, plane and quad place
 * their vertices directly. Add and Tri append to the mesh, and Finish names and applies it, so it
 * has to come after the last vertex and index. Surfaces that meet at a hard edge get separate
 * vertices, because a vertex carries just one normal.
 */
#include "engine/render/Primitives.h"

#include <cmath>

namespace Engine::Primitives {

namespace {

constexpr float Pi = 3.14159265358979f;

// Triangles are stored with cross(b - a, c - a) along the outward normal. Seen through a
// left-handed camera such a face runs clockwise on screen, which the backend treats as front.
void Tri(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}

// Returns the index of the new vertex, which callers use to build their triangles.
uint32_t Add(Mesh& m, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    m.vertices.push_back({p, n, uv});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m, const char* name) {
    m->name = name;
    m->Apply();
    return m;
}

// A surface of revolution about Y from a profile of (radius, y, normal radial part, normal y, v).
struct ProfilePoint {
    float r, y, nr, ny, v;
};

void Revolve(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    // Indices are offset by the vertices already present, so a mesh can be put together from
    // several parts.
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    // One extra column repeats the first position with u = 1. Sharing the first column instead
    // would squeeze the whole texture backwards into the last segment.
    const int cols = segments + 1;
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments;
            float a = u * 2.0f * Pi;
            float ca = std::cos(a), sa = std::sin(a);
            Add(m, {p.r * ca, p.y, p.r * sa}, glm::normalize(glm::vec3(p.nr * ca, p.ny, p.nr * sa)), {u, p.v});
        }
    for (size_t row = 0; row + 1 < profile.size(); ++row)
        for (int s = 0; s < segments; ++s) {
            // Index of the lower corner of a cell, with i2 straight above it. With 4 segments a
            // row has 5 vertices, so row 1, step 2 gives i0 = 7, i1 = 8, i2 = 12 and i3 = 13.
            uint32_t i0 = base + static_cast<uint32_t>(row * cols + s);
            uint32_t i1 = i0 + 1;
            uint32_t i2 = i0 + static_cast<uint32_t>(cols);
            uint32_t i3 = i2 + 1;
            // Rows go upwards and the angle turns from +X towards +Z: (up, along) is outward.
            Tri(m, i0, i2, i1);
            Tri(m, i1, i2, i3);
        }
}

// A fan around a centre vertex, with its own rim vertices so that the cap is shaded flat and not
// blended with the side. The winding is swapped for a disc facing down, to keep its front outward.
void Disc(Mesh& m, float radius, float y, bool up, int segments) {
    const glm::vec3 n = up ? glm::vec3(0, 1, 0) : glm::vec3(0, -1, 0);
    uint32_t centre = Add(m, {0, y, 0}, n, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float a = static_cast<float>(s) / segments * 2.0f * Pi;
        float ca = std::cos(a), sa = std::sin(a);
        Add(m, {radius * ca, y, radius * sa}, n, {0.5f + 0.5f * ca, 0.5f + 0.5f * sa});
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t a = first + static_cast<uint32_t>(s), b = a + 1;
        if (up) Tri(m, centre, b, a);
        else Tri(m, centre, a, b);
    }
}

}  // namespace

std::shared_ptr<Mesh> Box(const glm::vec3& size) {
    auto m = std::make_shared<Mesh>();
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Two axes spanning the face with cross(u, v) == n.
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(n, u);
        uint32_t base = static_cast<uint32_t>(m->vertices.size());
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const glm::vec2& c : corners) {
            // The corner lies on a cube from -1 to 1 and is scaled per axis by the half size. For
            // size (2, 1, 1) the first corner of the +X face goes from (1, -1, -1) to (1, -0.5,
            // -0.5). The normal stays unscaled.
            glm::vec3 p = (n + u * c.x + v * c.y) * h;
            Add(*m, p, n, {c.x * 0.5f + 0.5f, c.y * 0.5f + 0.5f});
        }
        Tri(*m, base, base + 1, base + 2);
        Tri(*m, base, base + 2, base + 3);
    }
    return Finish(m, "Box");
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        float t = static_cast<float>(r) / rings;  // 0 at the bottom pole
        // Latitude from -90 to 90 degrees. The cosine gives the ring's radius and the sine its
        // height, and on a sphere the same pair is the normal. The poles are full rings of nearly
        // zero radius, so each column keeps its own u there.
        float phi = -Pi * 0.5f + t * Pi;
        float cr = std::cos(phi), sr = std::sin(phi);
        profile.push_back({radius * cr, radius * sr, cr, sr, t});
    }
    Revolve(*m, profile, segments);
    return Finish(m, "Sphere");
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int capRings) {
    auto m = std::make_shared<Mesh>();
    // Half the length of the straight part: radius 0.5 and height 2 give 0.5. If the height is
    // below the diameter it becomes 0 and the two caps meet.
    const float half = std::max(0.0f, height * 0.5f - radius);
    std::vector<ProfilePoint> profile;
    const float total = height;
    for (int r = 0; r <= capRings; ++r) {
        float phi = -Pi * 0.5f + (static_cast<float>(r) / capRings) * Pi * 0.5f;
        float y = -half + radius * std::sin(phi);
        // v follows the height and not the ring number, so the texture isn't stretched between
        // caps and wall: with the default sizes the lower equator at y = -0.5 gets 0.25.
        profile.push_back({radius * std::cos(phi), y, std::cos(phi), std::sin(phi), (y + total * 0.5f) / total});
    }
    // Repeats the equator at the upper end. The last ring of the lower cap and the first one here
    // have the same radius, and Revolve joins them into the straight wall.
    for (int r = 0; r <= capRings; ++r) {
        float phi = (static_cast<float>(r) / capRings) * Pi * 0.5f;
        float y = half + radius * std::sin(phi);
        profile.push_back({radius * std::cos(phi), y, std::cos(phi), std::sin(phi), (y + total * 0.5f) / total});
    }
    Revolve(*m, profile, segments);
    return Finish(m, "Capsule");
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    const float h = height * 0.5f;
    Revolve(*m, {{radius, -h, 1, 0, 0}, {radius, h, 1, 0, 1}}, segments);
    Disc(*m, radius, h, true, segments);
    Disc(*m, radius, -h, false, segments);
    return Finish(m, "Cylinder");
}

std::shared_ptr<Mesh> Cone(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    const float h = height * 0.5f;
    // The side normal is perpendicular to the slant, in the ratio 1 to radius / height. Radius 0.5
    // and height 1 give (0.894, 0.447). The height must not be 0.
    const float slope = radius / height;
    const float nl = std::sqrt(1.0f + slope * slope);
    Revolve(*m, {{radius, -h, 1 / nl, slope / nl, 0}, {0.0f, h, 1 / nl, slope / nl, 1}}, segments);
    Disc(*m, radius, -h, false, segments);
    return Finish(m, "Cone");
}

std::shared_ptr<Mesh> Plane(float size, int subdivisions) {
    auto m = std::make_shared<Mesh>();
    const int n = std::max(1, subdivisions);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            float u = static_cast<float>(x) / n, v = static_cast<float>(z) / n;
            Add(*m, {(u - 0.5f) * size, 0, (v - 0.5f) * size}, {0, 1, 0}, {u, v});
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // Rows run along +Z and columns along +X, so the same corner order as in Revolve makes
            // the faces point up.
            uint32_t i0 = static_cast<uint32_t>(z * (n + 1) + x), i1 = i0 + 1;
            uint32_t i2 = i0 + static_cast<uint32_t>(n + 1), i3 = i2 + 1;
            Tri(*m, i0, i2, i1);
            Tri(*m, i1, i2, i3);
        }
    return Finish(m, "Plane");
}

std::shared_ptr<Mesh> Quad(float size) {
    auto m = std::make_shared<Mesh>();
    const float h = size * 0.5f;
    const glm::vec3 n{0, 0, -1};
    Add(*m, {-h, -h, 0}, n, {0, 0});
    Add(*m, {h, -h, 0}, n, {1, 0});
    Add(*m, {h, h, 0}, n, {1, 1});
    Add(*m, {-h, h, 0}, n, {0, 1});
    // The corners run counter-clockwise in the XY plane; taking them in reverse makes the faces
    // point to -Z like the normal.
    Tri(*m, 0, 2, 1);
    Tri(*m, 0, 3, 2);
    return Finish(m, "Quad");
}

}  // namespace Engine::Primitives
