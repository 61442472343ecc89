/*
 * Turns the draw requests of one pass into the flat lists of a FrameData. View and shadow meshes
 * wait in scratch lists until Finish sorts them by state, merges equal neighbours into instanced
 * items and copies their matrices into the frame. Lines, particles and decals skip that stage:
 * their triangles go straight into the shared vertex list, under a draw opened by PushDynamic.
 * Outline meshes are written directly too. The scratch lists are static, so one builder must be
 * finished with before the next is constructed.
 */
#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/DecalProjector.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace Engine {

// Empties the lists and resets the counters and light flags. Camera, target, settings and the
// sun's direction and colour keep their previous values, so whoever prepares the next view has to
// set them again.
void FrameData::Clear() {
    pointLights.clear();
    opaque.clear();
    transparent.clear();
    shadowCasters.clear();
    instances.clear();
    dynamicVertices.clear();
    dynamicDraws.clear();
    transparentOrder.clear();
    decalDraws.clear();
    outlineItems.clear();
    outlines.clear();
    debugLines.clear();
    worldUI.clear();
    renderersConsidered = 0;
    renderersVisible = 0;
    hasSun = false;
    shadows = false;
}

namespace {
std::vector<uint32_t>& OrderScratch() {
    static std::vector<uint32_t> v;
    return v;
}
std::vector<glm::mat4>& MatrixScratch() {
    static std::vector<glm::mat4> v;
    return v;
}
}  // namespace

FrameBuilder::FrameBuilder(FrameData& frame, Pass pass)
    : _frame(frame),
      _pass(pass),
      _raw([]() -> std::vector<Raw>& {
          // Raw is a private type, which the free functions above could not name; a lambda inside
          // the constructor can.
          static std::vector<Raw> v;
          return v;
      }()),
      _matrices(MatrixScratch()),
      _order(OrderScratch()) {
    _raw.clear();
    _matrices.clear();
    _order.clear();
}

// Outline items bypass the scratch lists because Finish does nothing in that pass. They keep call
// order, one instance each, and carry no property block.
void FrameBuilder::AddMesh(const Renderer& renderer, const Mesh& mesh, const Material& material,
                           const glm::mat4& matrix) {
    const ShaderInfo& shader = material.Shader();
    if (_pass == Pass::Outline) {
        DrawItem item;
        item.mesh = &mesh;
        item.material = &material;
        item.firstInstance = static_cast<uint32_t>(_frame.instances.size());
        _frame.instances.push_back(matrix);
        _frame.outlineItems.push_back(item);
        return;
    }
    if (_pass == Pass::Shadow && (!renderer.castShadows || !shader.castShadows)) return;
    const glm::vec3 pos(matrix[3]);
    Raw r;
    r.mesh = &mesh;
    r.material = &material;
    // Null stands for "no overrides", which Finish requires before it merges draws. Otherwise the
    // address itself ends up in the frame, so the properties must stay in place until the frame is
    // drawn.
    r.block = renderer.PropertyBlock().IsEmpty() ? nullptr : &renderer.PropertyBlock().Properties();
    r.matrix = static_cast<uint32_t>(_matrices.size());
    // Measured to the matrix's translation, the mesh origin, not to the centre of its bounds.
    r.distance = glm::length(pos - _frame.cameraPosition);
    r.queue = material.RenderQueue();
    r.receiveShadows = renderer.receiveShadows;
    _matrices.push_back(matrix);
    _raw.push_back(r);
}

// Skipped in the shadow pass, so these meshes cast no shadow. Having no property block, they can
// merge with renderers' draws of the same mesh and material.
void FrameBuilder::AddImmediate(const Mesh& mesh, const Material& material, const glm::mat4& matrix) {
    if (_pass != Pass::View) return;
    Raw r;
    r.mesh = &mesh;
    r.material = &material;
    r.block = nullptr;
    r.matrix = static_cast<uint32_t>(_matrices.size());
    r.distance = glm::length(glm::vec3(matrix[3]) - _frame.cameraPosition);
    r.queue = material.RenderQueue();
    r.receiveShadows = true;
    _matrices.push_back(matrix);
    _raw.push_back(r);
}

// Opens a draw at the current end of the vertex list with a count of 0. The caller must append its
// vertices and set vertexCount before another draw is opened, or the ranges would overlap. An
// index is returned because a reference could dangle once the list grows.
uint32_t FrameBuilder::PushDynamic(const Material& material, const MaterialProperties* block, float distance,
                                   bool decal) {
    DynamicDraw d;
    d.material = &material;
    d.block = block;
    d.firstVertex = static_cast<uint32_t>(_frame.dynamicVertices.size());
    d.distance = distance;
    const uint32_t index = static_cast<uint32_t>(_frame.dynamicDraws.size());
    _frame.dynamicDraws.push_back(d);
    // Decals stay in call order in their own list; everything else joins the list Finish sorts by
    // queue and distance.
    if (decal) _frame.decalDraws.push_back(index);
    else _frame.transparentOrder.push_back({true, index, distance, material.RenderQueue()});
    return index;
}

// Builds a ribbon turned towards the camera, with 6 vertices per segment. Width, colour and u
// follow the distance travelled, not the point number: points at 0, 1 and 4 along a line get t =
// 0, 0.25 and 1.
void FrameBuilder::AddLine(const LineRenderer& line, const Material& material) {
    if (_pass != Pass::View) return;
    const int n = line.PositionCount();
    if (n < 2) return;
    const glm::vec3 eye = _frame.cameraPosition;
    float total = 0.0f;
    for (int i = 1; i < n; ++i) total += glm::length(line.WorldPosition(i) - line.WorldPosition(i - 1));
    // Keeps the division below defined when all points coincide.
    total = std::max(total, 1e-6f);
    const uint32_t di =
        PushDynamic(material, line.PropertyBlock().IsEmpty() ? nullptr : &line.PropertyBlock().Properties(),
                    glm::length(line.GetBounds().center - eye), false);
    auto& verts = _frame.dynamicVertices;
    float run = 0.0f;
    glm::vec3 prevL{}, prevR{};
    glm::vec4 prevC{};
    float prevU = 0.0f;
    for (int i = 0; i < n; ++i) {
        glm::vec3 p = line.WorldPosition(i);
        // The tangent spans both neighbours, so adjoining segments share one edge at each point.
        // Clamping the indices leaves the end points with their single segment.
        glm::vec3 a = line.WorldPosition(std::max(0, i - 1)), b = line.WorldPosition(std::min(n - 1, i + 1));
        glm::vec3 tangent = b - a;
        // Neighbours can coincide, for instance where a line doubles back, which leaves no
        // direction to use.
        if (glm::dot(tangent, tangent) < 1e-12f) tangent = glm::vec3(0, 0, 1);
        glm::vec3 toEye = eye - p;
        glm::vec3 side = glm::cross(tangent, toEye);
        float sl = glm::length(side);
        // The cross product vanishes when the line points straight at the eye; a fixed axis avoids
        // dividing by zero.
        side = sl > 1e-9f ? side / sl : glm::vec3(1, 0, 0);
        if (i > 0) run += glm::length(p - line.WorldPosition(i - 1));
        float t = run / total;
        float w = (line.startWidth + (line.endWidth - line.startWidth) * t) * line.widthMultiplier * 0.5f;
        glm::vec4 c = Color::Lerp(line.startColor, line.endColor, t).Vec4();
        glm::vec3 l = p - side * w, r = p + side * w;
        if (i > 0) {
            verts.push_back({prevL, {prevU, 0.0f}, prevC});
            verts.push_back({prevR, {prevU, 1.0f}, prevC});
            verts.push_back({r, {t, 1.0f}, c});
            verts.push_back({prevL, {prevU, 0.0f}, prevC});
            verts.push_back({r, {t, 1.0f}, c});
            verts.push_back({l, {t, 0.0f}, c});
        }
        prevL = l;
        prevR = r;
        prevC = c;
        prevU = t;
    }
    _frame.dynamicDraws[di].vertexCount = static_cast<uint32_t>(verts.size()) - _frame.dynamicDraws[di].firstVertex;
}

// Emits one quad per particle in storage order. Only the system as a whole is depth-sorted, by the
// centre of its bounds.
void FrameBuilder::AddParticles(const ParticleSystem& ps, const Material& material) {
    if (_pass != Pass::View) return;
    const glm::vec3 eye = _frame.cameraPosition;
    const uint32_t di = PushDynamic(material, ps.PropertyBlock().IsEmpty() ? nullptr : &ps.PropertyBlock().Properties(),
                                    glm::length(ps.GetBounds().center - eye), false);
    auto& verts = _frame.dynamicVertices;
    const glm::mat4& local = ps.GetTransform()->LocalToWorldMatrix();
    const bool localSpace = ps.simulationSpace == ParticleSpace::Local;
    // glm indexes by column first, so these pick the first two rows of the view rotation: the
    // camera's right and up axes in world space.
    const glm::vec3 camRight = glm::normalize(glm::vec3(_frame.view[0][0], _frame.view[1][0], _frame.view[2][0]));
    const glm::vec3 camUp = glm::normalize(glm::vec3(_frame.view[0][1], _frame.view[1][1], _frame.view[2][1]));
    for (int i = 0; i < ps.ParticleCount(); ++i) {
        const Particle& p = ps.Particles()[i];
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        // Half the quad's edge: size 2 with sizeOverLifetime (1, 0) at t = 0.25 gives 2 * 0.75 *
        // 0.5 = 0.75.
        const float size =
            p.size * (ps.sizeOverLifetime.x + (ps.sizeOverLifetime.y - ps.sizeOverLifetime.x) * t) * 0.5f;
        const glm::vec4 c = (p.color * Color::Lerp(ps.colorOverLifetimeStart, ps.colorOverLifetimeEnd, t)).Vec4();
        glm::vec3 pos = localSpace ? glm::vec3(local * glm::vec4(p.position, 1.0f)) : p.position;
        glm::vec3 right, up;
        if (ps.velocityStretch > 0.0f) {
            // The 3x3 part leaves out the translation, which must not affect a velocity.
            glm::vec3 vel = localSpace ? glm::mat3(local) * p.velocity : p.velocity;
            glm::vec3 toEye = glm::normalize(eye - pos);
            glm::vec3 along = vel * ps.velocityStretch;
            float len = glm::length(along);
            // A particle almost at rest has no direction to stretch along, so it stands upright to
            // the camera; one flying straight at the eye takes camRight as its side below.
            glm::vec3 dir = len > 1e-6f ? along / len : camUp;
            glm::vec3 side = glm::cross(dir, toEye);
            float sl = glm::length(side);
            side = sl > 1e-6f ? side / sl : camRight;
            right = side * size;
            // Half-length, so the whole quad measures 2 * size + len: size 0.5 and len 1 give a
            // quad 2 long and 1 wide.
            up = dir * (size + len * 0.5f);
        } else {
            float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
            right = (camRight * cs + camUp * sn) * size;
            up = (camUp * cs - camRight * sn) * size;
        }
        const glm::vec3 q[4] = {pos - right - up, pos - right + up, pos + right + up, pos + right - up};
        const glm::vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static constexpr int Order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : Order) verts.push_back({q[k], uv[k], c});
    }
    _frame.dynamicDraws[di].vertexCount = static_cast<uint32_t>(verts.size()) - _frame.dynamicDraws[di].firstVertex;
}

// Uses the decal's projected triangles when it has any, and a flat quad otherwise. Disabled or too
// distant decals return before PushDynamic, so they leave no empty draw behind.
void FrameBuilder::AddDecal(const DecalProjector& decal, const Material& material) {
    if (_pass != Pass::View || !_frame.decalsEnabled) return;
    const Transform* t = decal.GetTransform();
    const glm::vec3 centre = t->Position();
    if (glm::length(centre - _frame.cameraPosition) > decal.drawDistance) return;
    const uint32_t di =
        PushDynamic(material, decal.PropertyBlock().IsEmpty() ? nullptr : &decal.PropertyBlock().Properties(),
                    glm::length(centre - _frame.cameraPosition), true);
    const glm::vec4 c(1.0f, 1.0f, 1.0f, std::clamp(decal.fadeFactor, 0.0f, 1.0f));
    const std::vector<DynamicVertex>& projected = decal.ProjectedGeometry();
    if (!projected.empty()) {
        // Copied by value, so the fade goes into the frame's vertices and the decal's own geometry
        // stays unchanged.
        for (DynamicVertex v : projected) {
            v.color = c;
            _frame.dynamicVertices.push_back(v);
        }
        _frame.dynamicDraws[di].vertexCount = static_cast<uint32_t>(projected.size());
        return;
    }
    const glm::vec3 right = t->Right() * (decal.size.x * 0.5f);
    const glm::vec3 up = t->Up() * (decal.size.y * 0.5f);
    // Shifts the quad back against the decal's forward axis, off a surface lying at its centre.
    const glm::vec3 lift = -t->Forward() * decal.surfaceOffset;
    const glm::vec3 q[4] = {centre - right - up + lift, centre - right + up + lift, centre + right + up + lift,
                            centre + right - up + lift};
    const glm::vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    static constexpr int Order[6] = {0, 1, 2, 0, 2, 3};
    for (int k : Order) _frame.dynamicVertices.push_back({q[k], uv[k], c});
    _frame.dynamicDraws[di].vertexCount = 6;
}

// Call once after the last Add of the pass. It sorts indices rather than the Raw records, then
// walks them in order and appends to the frame.
void FrameBuilder::Finish(bool instancing) {
    if (_pass == Pass::Outline) return;
    _order.resize(_raw.size());
    for (uint32_t i = 0; i < _order.size(); ++i) _order[i] = i;
    const bool shadow = _pass == Pass::Shadow;

    auto transparent = [](const Raw& r) { return r.material->Shader().Transparent(); };
    // In the view pass opaque draws come before transparent ones. Opaque draws then group by
    // queue, shader, material, mesh, block and shadow flag, so mergeable ones become neighbours,
    // and distance only orders draws within a group. Transparent draws need depth order instead:
    // within a queue, distance 9 precedes distance 4. Shadow casters ignore queue and
    // transparency.
    auto stateLess = [&](uint32_t ia, uint32_t ib) {
        const Raw& a = _raw[ia];
        const Raw& b = _raw[ib];
        if (!shadow) {
            bool ta = transparent(a), tb = transparent(b);
            if (ta != tb) return tb;
            if (ta) return a.queue != b.queue ? a.queue < b.queue : a.distance > b.distance;
            if (a.queue != b.queue) return a.queue < b.queue;
        }
        const ShaderInfo* sa = &a.material->Shader();
        const ShaderInfo* sb = &b.material->Shader();
        if (sa != sb) return sa < sb;
        if (a.material->Id() != b.material->Id()) return a.material->Id() < b.material->Id();
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.block != b.block) return a.block < b.block;
        if (a.receiveShadows != b.receiveShadows) return a.receiveShadows < b.receiveShadows;
        return a.distance < b.distance;
    };
    std::sort(_order.begin(), _order.end(), stateLess);

    std::vector<DrawItem>& opaqueOut = shadow ? _frame.shadowCasters : _frame.opaque;
    DrawItem* open = nullptr;
    for (uint32_t idx : _order) {
        const Raw& r = _raw[idx];
        // Each transparent mesh stays a separate item, since merging could break the back-to-front
        // order with lines and particles.
        if (!shadow && transparent(r)) {
            DrawItem item;
            item.mesh = r.mesh;
            item.material = r.material;
            item.block = r.block;
            item.firstInstance = static_cast<uint32_t>(_frame.instances.size());
            item.distance = r.distance;
            item.receiveShadows = r.receiveShadows;
            _frame.instances.push_back(_matrices[r.matrix]);
            // The entry takes the list's size as its index, so it must be added before the item
            // itself is pushed.
            _frame.transparentOrder.push_back(
                {false, static_cast<uint32_t>(_frame.transparent.size()), r.distance, r.queue});
            _frame.transparent.push_back(item);
            open = nullptr;
            continue;
        }
        const bool mergeable = instancing && r.block == nullptr && r.material->enableInstancing;
        // The open item's matrices are the last in instances, so appending one extends its run.
        // Five equal meshes starting at instance 10 become one item with firstInstance 10 and
        // instanceCount 5, carrying the nearest one's distance.
        if (open && mergeable && open->mesh == r.mesh && open->material == r.material && open->block == nullptr &&
            open->receiveShadows == r.receiveShadows) {
            _frame.instances.push_back(_matrices[r.matrix]);
            ++open->instanceCount;
            continue;
        }
        DrawItem item;
        item.mesh = r.mesh;
        item.material = r.material;
        item.block = r.block;
        item.firstInstance = static_cast<uint32_t>(_frame.instances.size());
        item.instanceCount = 1;
        item.distance = r.distance;
        item.receiveShadows = r.receiveShadows;
        _frame.instances.push_back(_matrices[r.matrix]);
        opaqueOut.push_back(item);
        // Taken afresh after each push, because growing the vector may move its items. A draw that
        // cannot merge closes the run.
        open = mergeable ? &opaqueOut.back() : nullptr;
    }
    // Ties keep the order things were added (std::sort with the index as the last key: no
    // temporary buffer, unlike a stable sort).
    if (!shadow)
        std::sort(_frame.transparentOrder.begin(), _frame.transparentOrder.end(),
                  [](const TransparentEntry& a, const TransparentEntry& b) {
                      // The list now mixes the meshes added above with lines and particles queued
                      // earlier. Lower queues go first, then farther things; at equal distance
                      // meshes precede dynamic draws.
                      if (a.queue != b.queue) return a.queue < b.queue;
                      if (a.distance != b.distance) return a.distance > b.distance;
                      if (a.dynamic != b.dynamic) return a.dynamic < b.dynamic;
                      return a.index < b.index;
                  });
}

}  // namespace Engine
