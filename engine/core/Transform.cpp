/*
 * Keeps local position, rotation and scale as the source of truth and derives the world matrix and
 * rotation from them on demand. Local setters call MarkDirty, which flags the subtree, and the
 * next world read runs Rebuild, which pulls the parent's values first. World-space setters convert
 * into the parent's space and end in the local setters. SetParent relinks the hierarchy and then
 * tells the World, so that scene and active state follow.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace Engine {

// Position, rotation and scale are object keys in content files, not component fields.
SANDBOX_DESCRIBE(Transform) {}

// The counter rises even on an already dirty node, so Version() still notices a second change made
// before any read.
void Transform::MarkDirty() {
    ++_version;
    if (_dirty) return;
    _dirty = true;
    for (Transform* c : _children) c->MarkDirty();
}

// MarkDirty can stop at a dirty child without bumping it, so the counters of the whole parent
// chain are summed; an ancestor's own bump is then enough to change the result.
uint32_t Transform::Version() const {
    uint32_t v = _version;
    for (const Transform* p = _parent; p; p = p->_parent) v += p->_version;
    return v;
}

void Transform::Rebuild() const {
    if (!_dirty) return;
    // Read right to left: a point is scaled, then rotated, then moved.
    glm::mat4 local = glm::translate(glm::mat4(1), _localPosition) * glm::mat4_cast(_localRotation) *
                      glm::scale(glm::mat4(1), _localScale);
    if (_parent) {
        _localToWorld = _parent->LocalToWorldMatrix() * local;
        // Composed from quaternions because scale baked into the matrix would distort a rotation
        // extracted from it. Normalizing keeps rounding errors from growing down the hierarchy.
        _worldRotation = glm::normalize(_parent->Rotation() * _localRotation);
    } else {
        _localToWorld = local;
        _worldRotation = _localRotation;
    }
    _dirty = false;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& r) {
    _localRotation = glm::normalize(r);
    MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    MarkDirty();
}
glm::vec3 Transform::LocalEulerAngles() const { return Math::ToEuler(_localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(Math::Euler(d)); }

glm::vec3 Transform::Position() const {
    Rebuild();
    return glm::vec3(_localToWorld[3]);
}
glm::quat Transform::Rotation() const {
    Rebuild();
    return _worldRotation;
}
// Multiplies scales axis by axis and ignores rotation, so below a rotated child of an unevenly
// scaled parent it is only an approximation.
glm::vec3 Transform::LossyScale() const { return _parent ? _parent->LossyScale() * _localScale : _localScale; }
glm::vec3 Transform::EulerAngles() const { return Math::ToEuler(Rotation()); }

const glm::mat4& Transform::LocalToWorldMatrix() const {
    Rebuild();
    return _localToWorld;
}
glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

void Transform::SetPosition(const glm::vec3& p) { SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p); }
void Transform::SetRotation(const glm::quat& r) {
    // World rotation is parent * local, so the local one is inverse(parent) * world.
    SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * r : r);
}
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(Math::Euler(d)); }
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    SetPosition(p);
    SetRotation(r);
}

glm::vec3 Transform::Forward() const { return Rotation() * Math::Forward; }
glm::vec3 Transform::Right() const { return Rotation() * Math::Right; }
glm::vec3 Transform::Up() const { return Rotation() * Math::Up; }
void Transform::SetForward(const glm::vec3& f) { SetRotation(Math::LookRotation(f)); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    // Exact inverse of TRS without a general matrix inverse.
    glm::vec3 local = p;
    // The recursion undoes the root's transform first and this node's last. With position (1,0,0),
    // scale 2 and no rotation or parent, (5,0,0) becomes (4,0,0), then (2,0,0). An axis with zero
    // scale is divided by 1 to avoid infinities.
    if (_parent) local = _parent->InverseTransformPoint(p);
    local -= _localPosition;
    local = glm::inverse(_localRotation) * local;
    return local / glm::vec3(_localScale.x != 0 ? _localScale.x : 1, _localScale.y != 0 ? _localScale.y : 1,
                             _localScale.z != 0 ? _localScale.z : 1);
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(v, 0));
}
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
    // Subtracting the image of the origin cancels the translation and leaves rotation and scale.
    return InverseTransformPoint(v) - InverseTransformPoint(glm::vec3(0));
}

void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
    // A local delta is rotated but not scaled, so its length is in world units.
    SetPosition(Position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    const glm::quat r = Math::Euler(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (worldSpace) SetRotation(r * Rotation());
    else SetLocalRotation(_localRotation * r);
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    const glm::quat r = Math::AngleAxis(degrees, axis);
    SetPosition(point + r * (Position() - point));
    SetRotation(r * Rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - Position();
    // Targets closer than about 1e-6 units give no usable direction, so the rotation is kept.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(Math::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    for (Transform* p = parent; p; p = p->_parent)
        if (p == this) return;  // would make a cycle
    if (parent && &parent->GetGameObject()->GetWorld() != &GetGameObject()->GetWorld()) {
        SANDBOX_ASSERT(
            false, fmt::format("{}: cannot be parented to {}, which lives in another World", Name(), parent->Name()));
        return;
    }
    // World values have to be read while the old parent is still linked.
    const glm::vec3 wp = Position();
    const glm::quat wr = Rotation();
    const glm::vec3 ws = LossyScale();
    if (_parent) std::erase(_parent->_children, this);
    _parent = parent;
    if (parent) parent->_children.push_back(this);
    // Without this the local values are kept, and the object moves to wherever they put it under
    // the new parent.
    if (worldPositionStays) {
        const glm::vec3 ps = parent ? parent->LossyScale() : glm::vec3(1);
        _localScale = ws / glm::vec3(ps.x != 0 ? ps.x : 1, ps.y != 0 ? ps.y : 1, ps.z != 0 ? ps.z : 1);
        _localRotation = parent ? glm::normalize(glm::inverse(parent->Rotation()) * wr) : wr;
        _localPosition = parent ? parent->InverseTransformPoint(wp) : wp;
    }
    // A cleared flag gets MarkDirty past its early return and on to the children.
    _dirty = false;
    MarkDirty();
    // Comes last because it may run component hooks, which should see the finished links and
    // values.
    GetGameObject()->GetWorld().OnParentChanged(*GetGameObject());
}

int Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
    return static_cast<int>(it - _parent->_children.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& c = _parent->_children;
    std::erase(c, this);
    // The index counts positions among the other siblings: moving A to 1 in A, B, C gives B, A, C.
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

// Descends one name per step and takes the first child that matches, without backtracking to a
// later sibling of the same name. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* c : cur->_children)
            if (c->GetGameObject()->Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this node, so a transform counts as a child of itself.
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

std::string Transform::Path() const {
    std::string path = GetGameObject()->Name();
    for (const Transform* p = _parent; p; p = p->_parent) path = p->GetGameObject()->Name() + "/" + path;
    return path;
}

}  // namespace Engine
