/*
 * Turns a collider's description into a Bullet shape and stores it in the ColliderState with its
 * offset and volume. Build cleans the scale and centre, drops the old shape, then branches by
 * kind. Bad box, sphere and capsule values are reported and replaced by defaults, while a bad mesh
 * makes Build fail with a null shape. A mesh shape reads arrays held in the same state, so the two
 * must live together.
 */
#include "engine/physics/detail/ShapeFactory.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

namespace Engine::detail {
namespace {

// Floor for half extents and radii, so that a zero scale still leaves a shape with some thickness:
// size 1 at scale 0 gives 0.0001.
constexpr float MinExtent = 1e-4f;

bool Positive(float v) { return std::isfinite(v) && v > 0; }
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Logs the first problem only, until badShapeReported is cleared: a capsule with both a bad radius
// and a bad height reports just the radius.
void Report(ColliderState& st, const std::string& what) {
    if (st.badShapeReported) return;
    st.badShapeReported = true;
    Log::Error("{} on '{}': {}", st.owner->TypeName(), st.owner->GetTransform()->Path(), what);
}

std::string Vec(const glm::vec3& v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

}  // namespace

bool ShapeFactory::Build(ColliderState& st, const glm::vec3& rawScale) {
    const ColliderShape desc = st.owner->Shape();
    glm::vec3 scale = glm::abs(rawScale);
    // One axis that is not finite discards the whole scale, without a report.
    if (!Finite(scale)) scale = glm::vec3(1);
    glm::vec3 center = desc.center;
    if (!Finite(center)) {
        Report(st, fmt::format("centre {} is not a finite point; using (0, 0, 0)", Vec(center)));
        center = glm::vec3(0);
    }
    // The shape goes first because a mesh shape points into the mesh interface. Bullet objects
    // hold raw shape pointers, so none may still be using the old shape here.
    st.shape.reset();
    st.meshInterface.reset();
    st.isMesh = desc.kind == ColliderShape::Kind::Mesh;
    // The shape is built at its scaled size round its own origin, so the centre needs scaling too:
    // (0, 1, 0) at scale 2 sits at (0, 2, 0).
    st.shapeOffset = btTransform(btQuaternion::getIdentity(), ToBt(center * scale));
    st.volume = 0;

    switch (desc.kind) {
        case ColliderShape::Kind::Box: {
            glm::vec3 size = desc.size;
            if (!Positive(size.x) || !Positive(size.y) || !Positive(size.z)) {
                Report(st, fmt::format("size {} must be positive on every axis; using (1, 1, 1)", Vec(size)));
                size = glm::vec3(1);
            }
            const glm::vec3 half = glm::max(size * scale * 0.5f, glm::vec3(MinExtent));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // The default margin would swallow thin walls; keep it well inside the smallest side.
            const float minHalf = std::min({half.x, half.y, half.z});
            // A smallest half side of 0.05 gets a margin of 0.01; one of 1 would get 0.2 and is
            // held to 0.04.
            box->setMargin(std::clamp(minHalf * 0.2f, 0.001f, 0.04f));
            st.volume = 8 * half.x * half.y * half.z;
            st.shape = std::move(box);
            return true;
        }
        case ColliderShape::Kind::Sphere: {
            float r = desc.radius;
            if (!Positive(r)) {
                Report(st, fmt::format("radius {} must be positive; using 0.5", r));
                r = 0.5f;
            }
            // A Bullet sphere cannot become an ellipsoid, so the largest axis decides: radius 0.5
            // at scale (1, 2, 1) becomes 1.
            r = std::max(r * std::max({scale.x, scale.y, scale.z}), MinExtent);
            st.volume = 4.0f / 3.0f * std::numbers::pi_v<float> * r * r * r;
            st.shape = std::make_unique<btSphereShape>(r);
            return true;
        }
        case ColliderShape::Kind::Capsule: {
            float r = desc.radius;
            float h = desc.height;
            int axis = desc.direction;
            if (!Positive(r)) {
                Report(st, fmt::format("radius {} must be positive; using 0.5", r));
                r = 0.5f;
            }
            if (!Positive(h)) {
                Report(st, fmt::format("height {} must be positive; using 2", h));
                h = 2.0f;
            }
            if (axis < 0 || axis > 2) {
                Report(st, fmt::format("direction {} must be 0 (X), 1 (Y) or 2 (Z); using 1", axis));
                axis = 1;
            }
            const float axisScale = scale[axis];
            // The two axes across the capsule share one radius, so the larger scale wins; for axis
            // 1 these are 2 and 0.
            const float sideScale = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            r = std::max(r * sideScale, MinExtent);
            // Our height runs from tip to tip, Bullet's covers only the part between the caps:
            // height 2 with radius 0.5 leaves 1. A height below the diameter leaves 0, which is a
            // sphere.
            const float cylinder = std::max(h * axisScale - 2 * r, 0.0f);
            st.volume =
                std::numbers::pi_v<float> * r * r * cylinder + 4.0f / 3.0f * std::numbers::pi_v<float> * r * r * r;
            if (axis == 0) st.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 2) st.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else st.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            return true;
        }
        case ColliderShape::Kind::Mesh: {
            const auto* verts = desc.vertices;
            const auto* idx = desc.indices;
            const size_t vertexCount = verts ? verts->size() : 0;
            const size_t indexCount = idx ? idx->size() : 0;
            if (vertexCount < 3 || indexCount < 3 || indexCount % 3 != 0) {
                Report(st, fmt::format("needs at least one triangle: {} vertices and {} indices (three per triangle); "
                                       "the collider is left out",
                                       vertexCount, indexCount));
                return false;
            }
            // Bullet follows indices without checking them, so each one is checked before the mesh
            // is built.
            for (size_t i = 0; i < indexCount; ++i) {
                const int k = (*idx)[i];
                if (k < 0 || static_cast<size_t>(k) >= vertexCount) {
                    Report(st,
                           fmt::format("index {} at position {} is outside the {} vertices; the collider is left out",
                                       k, i, vertexCount));
                    return false;
                }
            }
            st.meshVertices.resize(vertexCount * 3);
            for (size_t i = 0; i < vertexCount; ++i) {
                const glm::vec3& v = (*verts)[i];
                if (!Finite(v)) {
                    Report(st, fmt::format("vertex {} is {}, not a finite point; the collider is left out", i, Vec(v)));
                    return false;
                }
                // Adding the centre before scaling places it as shapeOffset does for the other
                // kinds.
                const glm::vec3 s = (v + center) * scale;
                st.meshVertices[i * 3 + 0] = s.x;
                st.meshVertices[i * 3 + 1] = s.y;
                st.meshVertices[i * 3 + 2] = s.z;
            }
            st.meshIndices.assign(idx->begin(), idx->end());
            st.shapeOffset = btTransform::getIdentity();  // the centre is baked into the vertices
            // The interface keeps raw pointers to both arrays and copies nothing, so neither may
            // be resized while the shape is in use.
            st.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(indexCount / 3), st.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(vertexCount), st.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
            st.shape = std::make_unique<btBvhTriangleMeshShape>(st.meshInterface.get(), true);
            return true;
        }
    }
    return false;
}

// Bullet does not count triangle meshes or compounds as convex, so both get zero here, which as a
// body's inertia means that torque cannot turn it.
btVector3 ShapeFactory::Inertia(const btCollisionShape& shape, float mass) {
    btVector3 inertia(0, 0, 0);
    if (shape.isConvex()) shape.calculateLocalInertia(mass, inertia);
    return inertia;
}

}  // namespace Engine::detail
