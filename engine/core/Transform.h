#pragma once
// Position, rotation and scale in a parent hierarchy. World values are cached and rebuilt
// lazily; a dirty node always has dirty descendants, so marking stops at the first dirty one.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {

class Transform final : public Component {
    SANDBOX_REFLECT(Transform);

public:
    // Local space.
    const glm::vec3& LocalPosition() const { return _localPosition; }
    const glm::quat& LocalRotation() const { return _localRotation; }
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& r);
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World space.
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    glm::vec3 EulerAngles() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& r);
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);
    const glm::mat4& LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    void SetForward(const glm::vec3& f);

    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    glm::vec3 TransformVector(const glm::vec3& v) const;
    glm::vec3 InverseTransformVector(const glm::vec3& v) const;

    void Translate(const glm::vec3& delta, bool worldSpace = false);
    void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
    void LookAt(const Transform& target, const glm::vec3& worldUp = {0, 1, 0}) { LookAt(target.Position(), worldUp); }

    // Hierarchy.
    Transform* Parent() const { return _parent; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children[static_cast<size_t>(index)]; }
    const std::vector<Transform*>& Children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    Transform* Root();
    // "A/B/C" path below this transform; null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    // Path from the root of the hierarchy, for messages ("Player/Rig/Hips").
    std::string Path() const;

    // Bumped on every change of this transform or an ancestor; lets caches notice movement.
    uint32_t Version() const;

private:
    friend class GameObject;
    friend class World;
    void MarkDirty();
    void Rebuild() const;

    glm::vec3 _localPosition{0};
    glm::quat _localRotation{1, 0, 0, 0};
    glm::vec3 _localScale{1};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;

    mutable bool _dirty = true;
    mutable glm::mat4 _localToWorld{1};
    mutable glm::quat _worldRotation{1, 0, 0, 0};
    mutable uint32_t _version = 0;
};

}  // namespace Engine
