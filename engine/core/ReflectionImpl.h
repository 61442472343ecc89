/*
 * Turns JSON into typed fields and back for lists, object references, shared assets and nested
 * records, and converts Value arguments for methods called by name. Field readers recurse through
 * FieldTraits and share one LoadContext, which carries the current field name for messages and the
 * queue of references still to be resolved. Template and asset references load at once, while
 * references to scene objects become fixups that hold the address of their field, so the object
 * being read must stay in place until those have run.
 */
#pragma once
// Template definitions of Reflection.h that need the asset registry and scene types.
#include "engine/core/AssetRegistry.h"
#include "engine/core/GameObject.h"

namespace Engine {

template <class T>
void FieldTraits<std::vector<T>>::Read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
    // Checked before the clear, so a value of the wrong kind leaves the old list intact.
    if (!j.is_array()) ThrowExpects("a list", j);
    // Sized once up front: references inside elements are fixed up later by address.
    v.clear();
    v.resize(j.size());
    // The outer name is kept so that nesting builds up: element 0 of element 2 of "waves" is
    // reported as "waves[2][0]". A throw skips the restore, leaving the failing element's name in
    // the context.
    const std::string field = ctx.field;
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.field = field + "[" + std::to_string(i) + "]";
        FieldTraits<T>::Read(j[i], v[i], ctx);
    }
    ctx.field = field;
}

template <class T>
void FieldTraits<Ref<T>>::Read(const Json& j, Ref<T>& v, LoadContext& ctx) {
    RefRequest r = ParseRefRequest(j);
    v = nullptr;
    if (r.isNull) return;
    auto isT = [](Object* o) { return dynamic_cast<T*>(o) != nullptr; };
    // The lambda captures nothing but isT, itself captureless and so convertible to the plain
    // function pointer PickObject takes; the type T is thereby carried into a fixup that knows
    // only Object.
    auto pick = [isT](GameObject* go, const std::string& component) -> Object* {
        return PickObject(go, typeid(T), component, isT);
    };
    if (!r.templatePath.empty()) {
        GameObject* proto = ctx.LoadTemplate(r.templatePath);
        Object* o = pick(proto, r.component);
        if (!o)
            throw LoadError("template " + r.templatePath + " has no " +
                            (r.component.empty() ? "matching component" : r.component));
        v = Ref<T>(dynamic_cast<T*>(o));
        return;
    }
    // The message prefix is built now because the context will have moved on to other fields when
    // the fixup runs. Until then the field stays null.
    ctx.fixups.push_back({r, ctx.Where(), [&v](Object* o) { v = Ref<T>(dynamic_cast<T*>(o)); }, pick});
}

template <class T>
void FieldTraits<Ref<T>>::Copy(const Ref<T>& s, Ref<T>& d, CopyContext& ctx) {
    // Map returns its argument when there is no entry, so references inside the copied set move to
    // the copies and references to anything else still point at the original.
    Object* mapped = ctx.Map(s.Get());
    d = Ref<T>(dynamic_cast<T*>(mapped));
}

template <class T>
Json FieldTraits<Ref<T>>::Write(const Ref<T>& v) {
    if (!v) return nullptr;
    return Json{{"instance", v.GetHandle().index}};
}

template <class T>
void FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>>::Read(const Json& j,
                                                                                          std::shared_ptr<T>& v,
                                                                                          LoadContext& ctx) {
    // Cleared first: null in the content, a malformed reference or a failed load all leave the
    // field empty.
    v.reset();
    if (j.is_null()) return;
    std::string path;
    if (j.is_string()) path = j.get<std::string>();
    else if (j.is_object() && j.contains("asset") && j["asset"].is_string()) path = j["asset"].get<std::string>();
    else ThrowExpects("an asset reference {\"asset\": \"path\"}", j);
    std::string error;
    if (!ctx.assets) throw LoadError("assets cannot be loaded here: " + path);
    v = ctx.assets->Load<T>(path, error);
    if (!v) throw LoadError(error);
}

template <ReflectedRecord T>
void FieldTraits<T, std::enable_if_t<!std::is_base_of_v<Component, T> && !std::is_base_of_v<Asset, T>>>::Read(
    const Json& j, T& v, LoadContext& ctx) {
    const TypeInfo* type = TypeRegistry::Find(typeid(T));
    if (!type) throw LoadError("record type is not registered");
    if (!j.is_object()) ThrowExpects("an object with the fields of " + type->name, j);
    // Keys absent from the JSON leave their members at the values v already had.
    ReadFields(*type, &v, j, ctx);
}

template <ReflectedRecord T>
void FieldTraits<T, std::enable_if_t<!std::is_base_of_v<Component, T> && !std::is_base_of_v<Asset, T>>>::Copy(
    const T& s, T& d, CopyContext& ctx) {
    // The plain assignment carries over members that were never registered; CopyFields then redoes
    // the registered ones, so that a Ref inside the record is remapped instead of still naming the
    // source's object.
    d = s;
    if (const TypeInfo* type = TypeRegistry::Find(typeid(T))) CopyFields(*type, &s, &d, ctx);
}

template <ReflectedRecord T>
Json FieldTraits<T, std::enable_if_t<!std::is_base_of_v<Component, T> && !std::is_base_of_v<Asset, T>>>::Write(
    const T& v) {
    const TypeInfo* type = TypeRegistry::Find(typeid(T));
    return type ? WriteFields(*type, &v) : Json();
}

template <class A>
bool ValueAs(const Value& v, A& out) {
    // Tested ahead of the integral branch, since bool is integral too and would otherwise turn 0.5
    // into false through a cast to int rules meant for numbers.
    if constexpr (std::is_same_v<A, bool>) {
        if (auto* b = std::get_if<bool>(&v)) return out = *b, true;
        if (auto* i = std::get_if<int>(&v)) return out = *i != 0, true;
        return false;
    } else if constexpr (std::is_enum_v<A>) {
        if (auto* i = std::get_if<int>(&v)) return out = static_cast<A>(*i), true;
        return false;
    } else if constexpr (std::is_integral_v<A>) {
        if (auto* i = std::get_if<int>(&v)) return out = static_cast<A>(*i), true;
        // The cast drops the fraction: 2.7 arrives as 2 and -2.7 as -2.
        if (auto* f = std::get_if<float>(&v)) return out = static_cast<A>(*f), true;
        if (auto* b = std::get_if<bool>(&v)) return out = static_cast<A>(*b), true;
        return false;
    } else if constexpr (std::is_floating_point_v<A>) {
        if (auto* f = std::get_if<float>(&v)) return out = static_cast<A>(*f), true;
        if (auto* i = std::get_if<int>(&v)) return out = static_cast<A>(*i), true;
        return false;
    } else if constexpr (std::is_same_v<A, std::string> || std::is_same_v<A, std::string_view>) {
        // A string_view result points into the string held by v, so it is valid only while that
        // Value lives unchanged.
        if (auto* s = std::get_if<std::string>(&v)) return out = *s, true;
        return false;
    } else if constexpr (std::is_same_v<A, glm::vec3>) {
        if (auto* p = std::get_if<glm::vec3>(&v)) return out = *p, true;
        return false;
    } else if constexpr (std::is_pointer_v<A>) {
        using P = std::remove_cv_t<std::remove_pointer_t<A>>;
        if (std::holds_alternative<std::monostate>(v)) return out = nullptr, true;
        if (auto* r = std::get_if<Ref<Object>>(&v)) {
            Object* o = r->Get();
            if (!o) return out = nullptr, true;
            if constexpr (std::is_same_v<P, GameObject>) {
                if (auto* go = dynamic_cast<GameObject*>(o)) return out = go, true;
                // A component stands in for its owner when the method wants a GameObject; the
                // branch below does the reverse and looks up a component on a given GameObject.
                if (auto* c = dynamic_cast<Component*>(o)) return out = c->GetGameObject(), true;
                return false;
            } else {
                if (auto* t = dynamic_cast<P*>(o)) return out = t, true;
                if (auto* go = dynamic_cast<GameObject*>(o))
                    if (auto* t = go->template GetComponent<P>()) return out = t, true;
                return false;
            }
        }
        return false;
    } else if constexpr (IsRef<A>::value) {
        using P = typename IsRef<A>::type;
        P* p = nullptr;
        // Reuses the pointer rules above, including null for an empty value; on a mismatch out is
        // left untouched.
        if (!ValueAs<P*>(v, p)) return false;
        out = p;
        return true;
    } else {
        // The condition depends on A, so it fails only when this branch is instantiated for an
        // unsupported type.
        static_assert(sizeof(A) == 0, "unsupported argument type for a method called by name");
        return false;
    }
}

}  // namespace Engine
