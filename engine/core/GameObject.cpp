/*
 * Builds a scene object around its Transform and keeps its components in two lists of the same
 * order, one owning and one of raw pointers. Both ways of adding a component end in Attach, which
 * fills in its object, type and hooks before telling the World. Lookups and messages walk the raw
 * list, so the order of adding decides which component comes first.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace Engine {

GameObject::GameObject(World& world, std::string name) : _world(&world), _name(std::move(name)) {
    // Set up by hand, not through Attach, so the World's AttachComponent does not run for the
    // Transform. It takes slot 0 of both lists.
    auto t = std::make_unique<Transform>();
    _transform = t.get();
    _transform->_gameObject = this;
    _transform->_type = FindTypeInfo(typeid(Transform));
    _transform->_created = true;
    _componentList.push_back(_transform);
    _components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

const std::string& GameObject::SourceLabel() const {
    static const std::string None;
    return _sourceLabel ? *_sourceLabel : None;
}

std::string GameObject::SourceTemplatePath() const {
    // The loader labels a template's objects "template <path>".
    constexpr std::string_view Prefix = "template ";
    const std::string& label = SourceLabel();
    // Searching back from position 0 tests only the start: "template templates/a.json" gives
    // "templates/a.json".
    return label.rfind(Prefix, 0) == 0 ? label.substr(Prefix.size()) : std::string();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("{}: layer {} is out of range 0..31; keeping {}", _name, layer, _layer);
        return;
    }
    _layer = layer;
    _world->OnLayerChanged(*this);
}

void GameObject::SetActive(bool value) { _world->SetObjectActive(this, value); }

Component* GameObject::Attach(std::unique_ptr<Component> c, const TypeInfo* type, uint16_t hooks) {
    Component* raw = c.get();
    raw->_gameObject = this;
    raw->_type = type;
    raw->_hooks = hooks;
    _componentList.push_back(raw);
    _components.push_back(std::move(c));
    _world->AttachComponent(raw);
    return raw;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (type.kind != TypeKind::Component || !type.create) {
        Log::Error("{}: {} is not a component type that can be created", _name, type.name);
        return nullptr;
    }
    return Attach(std::unique_ptr<Component>(static_cast<Component*>(type.create())), &type, type.hooks);
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    const TypeInfo* wanted = TypeRegistry::Find(typeName);
    for (Component* c : _componentList) {
        if (c->TypeName() == typeName) return c;
        // A derived type matches too, so an earlier derived component wins over a later exact one.
        // An unregistered name leaves `wanted` null, and then only the name comparison counts.
        if (wanted && c->GetType() && c->GetType()->IsA(*wanted)) return c;
    }
    return nullptr;
}

bool GameObject::SendMessage(std::string_view method, std::span<const Value> args) {
    bool any = false;
    // Index loop: a receiver may add components.
    for (size_t i = 0; i < _componentList.size(); ++i) {
        Component* c = _componentList[i];
        // The call stands left of ||, so it still runs when `any` is already true.
        if (c->GetType() && c->GetType()->FindMethod(method)) any = c->CallMethod(method, args) || any;
    }
    return any;
}

}  // namespace Engine
