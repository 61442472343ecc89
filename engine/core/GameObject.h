#pragma once
// A scene object: name, layer, active flag, a Transform and an ordered list of components.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace Engine {

class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    // The World that created this object; it stays the object's world for its whole life.
    World& GetWorld() const { return *_world; }

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int Layer() const { return _layer; }
    void SetLayer(int layer);
    bool IsStatic() const { return _isStatic; }
    void SetStatic(bool value) { _isStatic = value; }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    Transform* GetTransform() const { return _transform; }
    Scene* GetScene() const { return _scene; }
    // A template's prototype: never runs hooks, never found by searches.
    bool IsPrototype() const { return _prototype; }
    // Destroy was called; the object goes at the end of the frame.
    bool IsDestroyRequested() const { return _destroyRequested || _destroyed; }
    // The content file this object was built from ("template templates/weapons/pistol.json"),
    // kept by its copies, so a component that finds a bad setting only when it starts can
    // still name the file; empty for objects made in code.
    const std::string& SourceLabel() const;
    // The template file this object is a copy of ("templates/weapons/pistol.json"); empty for an
    // object that came from no template.
    std::string SourceTemplatePath() const;
    void SetSourceLabel(std::shared_ptr<const std::string> label) { _sourceLabel = std::move(label); }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool value);

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // Adds a component of a registered type.
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    Component* GetComponent(std::string_view typeName) const;

    const std::vector<Component*>& Components() const { return _componentList; }

    // Calls the method registered under `method` on every component that has one.
    // Returns true when at least one component received it.
    bool SendMessage(std::string_view method, std::span<const Value> args = {});

private:
    friend class World;
    friend class Transform;
    GameObject(World& world, std::string name);
    Component* Attach(std::unique_ptr<Component> c, const TypeInfo* type, uint16_t hooks);

    World* _world;  // first, so it outlives the components while they are destroyed
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _isStatic = false;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _prototype = false;
    bool _constructing = false;  // built by a loader: hooks wait until the whole hierarchy is ready
    bool _destroyed = false;
    bool _destroyRequested = false;
    Scene* _scene = nullptr;
    std::shared_ptr<const std::string> _sourceLabel;  // shared by every object of one file
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<Component*> _componentList;
    int _worldIndex = -1;
};

const TypeInfo* FindTypeInfo(const std::type_info& type);

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c), FindTypeInfo(typeid(T)), HookMaskOf<T>());
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (Component* c : _componentList)
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (Component* c : _componentList)
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy && !_prototype) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : _transform->Children())
        if (T* t = child->GetGameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy && !_prototype) return;
    GetComponents(out);
    for (Transform* child : _transform->Children())
        child->GetGameObject()->GetComponentsInChildren(out, includeInactive);
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = _transform; t; t = t->Parent()) {
        const GameObject* go = t->GetGameObject();
        if (!includeInactive && !go->_activeInHierarchy && !go->_prototype) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

// Component conveniences, defined here where GameObject is complete.
inline World& Component::GetWorld() const { return _gameObject->GetWorld(); }
template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool i) const {
    return _gameObject->GetComponentInParent<T>(i);
}
template <class T>
T* Component::GetComponentInChildren(bool i) const {
    return _gameObject->GetComponentInChildren<T>(i);
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return _gameObject->GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool i) const {
    return _gameObject->GetComponentsInChildren<T>(i);
}

}  // namespace Engine
