/*
 * Cuts the triangles of static meshes to the projector's box and keeps the result as a world-space
 * triangle list with uvs. ProjectedGeometry compares the transform version, size and offset with
 * those of the last Build and rebuilds only on a difference or after Reproject. Changes to the
 * meshes themselves are not noticed, so Reproject has to follow them. The cache is mutable because
 * the rebuild happens inside const calls. CollectDraws hands the projector and its first material
 * to the frame builder.
 */
#include "engine/render/DecalProjector.h"

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

bool DecalProjector::g_hideMeshes = false;

SANDBOX_REGISTER(DecalProjector) {
    t.Base<Renderer>()
        .Field("size", &DecalProjector::size)
        .Field("surfaceOffset", &DecalProjector::surfaceOffset)
        .Field("fadeFactor", &DecalProjector::fadeFactor)
        .Field("drawDistance", &DecalProjector::drawDistance);
}

DecalProjector::DecalProjector() { castShadows = false; }

void DecalProjector::PlaceOnSurface(const glm::vec3& point, const glm::vec3& normal, float angleDegrees) {
    glm::vec3 n = Math::SafeNormalize(normal);
    // A zero normal gives no direction, so the surface is taken as a level floor.
    if (n == glm::vec3(0.0f)) n = glm::vec3(0, 1, 0);
    // The up vector must not be parallel to the view, so floors and ceilings use z instead of y.
    glm::vec3 up = std::abs(n.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::quat rot = Math::AngleAxis(angleDegrees, n) * Math::LookRotation(-n, up);
    GetTransform()->SetPositionAndRotation(point, rot);
}

namespace {

// Clips a convex polygon (in the decal's unit box space) against one axis plane.
int ClipAxis(const glm::vec3* in, int n, glm::vec3* out, int axis, float sign, float limit) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const glm::vec3& a = in[i];
        const glm::vec3& b = in[(i + 1) % n];
        // Distances to the plane, negative outside. An edge whose ends differ in sign gets a new
        // point at the crossing: da 1 and db -3 put it a quarter of the way from a to b.
        const float da = limit - sign * a[axis], db = limit - sign * b[axis];
        if (da >= 0) out[m++] = a;
        if ((da >= 0) != (db >= 0)) out[m++] = a + (b - a) * (da / (da - db));
    }
    return m;
}

}  // namespace

const std::vector<DynamicVertex>& DecalProjector::ProjectedGeometry() const {
    const uint32_t v = GetTransform()->Version();
    if (_dirty || v != _builtVersion || size != _builtSize || surfaceOffset != _builtOffset) Build();
    return _geometry;
}

void DecalProjector::Build() const {
    _dirty = false;
    _builtVersion = GetTransform()->Version();
    _builtSize = size;
    _builtOffset = surfaceOffset;
    _geometry.clear();
    RenderSystem* rs = GetWorld().Get<RenderSystem>();
    if (!rs) return;
    const glm::mat4 toDecal = glm::inverse(GetTransform()->LocalToWorldMatrix());
    // The lower limit keeps the division by half finite when a side of size is zero.
    const glm::vec3 half = glm::max(size * 0.5f, glm::vec3(1e-4f));
    const glm::vec3 forward = GetTransform()->Forward();
    const Bounds box = GetBounds();
    for (const Renderer* r : rs->Renderers()) {
        const auto* mr = dynamic_cast<const MeshRenderer*>(r);
        if (!mr || !mr->mesh || !mr->GetGameObject()->IsStatic() || !box.Intersects(mr->GetBounds())) continue;
        const Mesh& mesh = *mr->mesh;
        const glm::mat4& toWorld = mr->GetTransform()->LocalToWorldMatrix();
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            glm::vec3 w[3];
            for (int k = 0; k < 3; ++k)
                w[k] = glm::vec3(toWorld * glm::vec4(mesh.vertices[mesh.indices[i + k]].position, 1.0f));
            glm::vec3 n = glm::cross(w[1] - w[0], w[2] - w[0]);
            const float len = glm::length(n);
            // A triangle without area has no normal to test or to lift along.
            if (len < 1e-12f) continue;
            n /= len;
            // Only faces turned towards the projector take the mark.
            if (glm::dot(n, -forward) < 0.2f) continue;
            // Each of the six planes can add at most one corner to a convex polygon, so a triangle
            // ends with no more than 3 + 6 = 9.
            glm::vec3 a[9], b[9];
            int count = 3;
            // Dividing by half makes the box run from -1 to 1 on each axis, whatever its size.
            for (int k = 0; k < 3; ++k) a[k] = glm::vec3(toDecal * glm::vec4(w[k], 1.0f)) / half;
            for (int axis = 0; axis < 3 && count > 0; ++axis) {
                // Cuts a into b at the +1 side, then b back into a at -1, so the polygon is in a
                // again after each axis.
                count = ClipAxis(a, count, b, axis, 1.0f, 1.0f);
                count = ClipAxis(b, count, a, axis, -1.0f, 1.0f);
            }
            if (count < 3) continue;
            const glm::vec3 lift = n * surfaceOffset;
            auto vertex = [&](const glm::vec3& p) {
                DynamicVertex dv;
                dv.position = glm::vec3(GetTransform()->LocalToWorldMatrix() * glm::vec4(p * half, 1.0f)) + lift;
                dv.uv = {p.x * 0.5f + 0.5f, p.y * 0.5f + 0.5f};
                return dv;
            };
            // The clipped polygon is convex, so a fan from its first corner covers it: five
            // corners give three triangles.
            for (int k = 1; k + 1 < count; ++k) {
                _geometry.push_back(vertex(a[0]));
                _geometry.push_back(vertex(a[k]));
                _geometry.push_back(vertex(a[k + 1]));
            }
        }
    }
}

Bounds DecalProjector::GetBounds() const {
    return Bounds(glm::vec3(0.0f), size).Transformed(GetTransform()->LocalToWorldMatrix());
}

void DecalProjector::CollectDraws(FrameBuilder& builder) const {
    if (g_hideMeshes || fadeFactor <= 0.0f || SharedMaterials().empty() || !SharedMaterials()[0]) return;
    builder.AddDecal(*this, *SharedMaterials()[0]);
}

}  // namespace Engine
