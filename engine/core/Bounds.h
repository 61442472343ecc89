/*
 * An axis-aligned box kept as a centre and half sizes, which makes the containment and overlap
 * tests a comparison of distances per axis. Growing the box goes through its min and max corners
 * and back.
 */
#pragma once
// Axis-aligned box in centre/extents form: renderers, icon framing and collider bounds.
#include <glm/glm.hpp>

namespace Engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    Bounds() = default;
    // Takes the full size, not the half size: a size of 2 stores extents of 1.
    Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(const glm::vec3& mn, const glm::vec3& mx) { return Bounds((mn + mx) * 0.5f, mx - mn); }

    glm::vec3 Min() const { return center - extents; }
    glm::vec3 Max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }

    // A default box is a point at the origin, so growing one keeps the origin inside; start from
    // the first point instead.
    void Encapsulate(const glm::vec3& p) {
        glm::vec3 mn = glm::min(Min(), p), mx = glm::max(Max(), p);
        *this = FromMinMax(mn, mx);
    }
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.Min());
        Encapsulate(b.Max());
    }
    bool Contains(const glm::vec3& p) const {
        glm::vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    // Boxes that only touch count as intersecting.
    bool Intersects(const Bounds& b) const {
        glm::vec3 d = glm::abs(b.center - center), e = b.extents + extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    // The axis-aligned box around this box moved by `m`.
    Bounds Transformed(const glm::mat4& m) const {
        glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
        glm::vec3 e{0.0f};
        // Absolute matrix terms add up each axis's reach: a box with extents of 1 turned 45
        // degrees about z gets x and y extents of about 1.414.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) e[i] += glm::abs(m[j][i]) * extents[j];
        Bounds b;
        b.center = c;
        b.extents = e;
        return b;
    }
};

}  // namespace Engine
