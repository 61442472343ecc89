/*
 * Decides whether a sphere touches a shape by moving its centre into the shape's space, finding
 * the shape's nearest point and comparing squared distances. Meshes do this per triangle through
 * TriangleProbe. Touching exactly counts as a hit.
 */
#include "engine/physics/detail/SphereOverlap.h"

#include <algorithm>

namespace Engine::detail {
namespace {

// Closest point of triangle abc to p (Ericson, Real-Time Collision Detection, 5.1.5).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    // Tries corners, then edges, then the face. With a (0, 0, 0), b (4, 0, 0), c (0, 4, 0) and p
    // (1, -1, 2), d1 is 4, d3 is -12 and vc is -64, so edge ab answers at 4 / 16 of its length:
    // (1, 0, 0).
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Only points above the face get here, and the three weights are scaled to sum to 1.
    const btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

struct TriangleProbe final : btTriangleCallback {
    btVector3 center;
    btScalar radius2 = 0;
    bool hit = false;
    void processTriangle(btVector3* t, int, int) override {
        // Bullet's traversal cannot be stopped from here, so later triangles are merely skipped.
        if (hit) return;
        if ((ClosestOnTriangle(center, t[0], t[1], t[2]) - center).length2() <= radius2) hit = true;
    }
};

}  // namespace

bool SphereOverlap::Test(const btVector3& center, float radius, const btCollisionShape& shape,
                         const btTransform& pose) {
    // The pose only turns and moves, so distances and the radius stay valid in local space.
    const btVector3 c = pose.invXform(center);
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar r = static_cast<const btSphereShape&>(shape).getRadius() + radius;
            return c.length2() <= r * r;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 he = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            // A centre inside the box clamps to itself, giving distance 0 and a hit.
            const btVector3 q(std::clamp(c.x(), -he.x(), he.x()), std::clamp(c.y(), -he.y(), he.y()),
                              std::clamp(c.z(), -he.z(), he.z()));
            return (c - q).length2() <= btScalar(radius) * radius;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& cap = static_cast<const btCapsuleShape&>(shape);
            const int axis = cap.getUpAxis();
            const btScalar h = cap.getHalfHeight();
            btVector3 q(0, 0, 0);
            // A capsule is a segment with a radius, and h leaves out the caps. With h 0.5 and both
            // radii 0.5, a centre 1.4 along the axis is 0.9 from the segment, within 1.
            q[axis] = std::clamp(c[axis], -h, h);
            const btScalar r = cap.getRadius() + radius;
            return (c - q).length2() <= r * r;
        }
        case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
            TriangleProbe probe;
            probe.center = c;
            probe.radius2 = btScalar(radius) * radius;
            const btVector3 r(radius, radius, radius);
            // The box round the sphere limits which triangles are visited. Only the surface
            // counts: a sphere wholly inside a closed mesh, clear of its triangles, does not
            // touch.
            static_cast<const btConcaveShape&>(shape).processAllTriangles(&probe, c - r, c + r);
            return probe.hit;
        }
        case EMPTY_SHAPE_PROXYTYPE: return false;
        default: {
            // Shapes we never make; fall back to their bounding box.
            btVector3 mn, mx;
            shape.getAabb(btTransform::getIdentity(), mn, mx);
            const btVector3 q(std::clamp(c.x(), mn.x(), mx.x()), std::clamp(c.y(), mn.y(), mx.y()),
                              std::clamp(c.z(), mn.z(), mx.z()));
            return (c - q).length2() <= btScalar(radius) * radius;
        }
    }
}

}  // namespace Engine::detail
