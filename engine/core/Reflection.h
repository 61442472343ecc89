#pragma once
// Per-type registration of configurable fields and methods callable by name. One registry serves
// level and template loading, Instantiate's copy, scene event lists, animation events and scripts.
//
//   class Health : public Behaviour {
//       SANDBOX_REFLECT(Health);
//       float _maxHP = 100;
//   public:
//       void Kill();
//   };
//   // Health.cpp, inside the class's namespace:
//   SANDBOX_DESCRIBE(Health) { t.Field("_maxHP", &Health::_maxHP).Method("Kill", &Health::Kill); }
//   // and in the module's registration function (engine/core/Registry.h):
//   r.AddType<Health>("Health");
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"
#include "engine/core/Value.h"

namespace Engine {

using Json = nlohmann::json;
class GameObject;
class Transform;
class AssetRegistry;
class LoadContext;
class CopyContext;

// A content error: the message names what was expected and what was found; the loader adds the
// file, object path and field in front.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class TypeKind { Component, Asset, Record };

struct FieldInfo {
    std::string name;
    std::function<void(void* object, const Json& value, LoadContext& ctx)> read;
    std::function<void(const void* source, void* target, CopyContext& ctx)> copy;
    std::function<Json(const void* object)> write;
};

struct MethodInfo {
    std::string name;
    int arity = 0;
    // False (with a reason) when the arguments do not fit.
    std::function<bool(void* object, std::span<const Value> args, std::string& outError)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::optional<std::type_index> base;
    TypeKind kind = TypeKind::Record;
    uint16_t hooks = 0;
    int executionOrder = 0;
    std::function<void*()> create;
    std::vector<FieldInfo> fields;  // own fields, then (after finalising) the base's
    std::vector<MethodInfo> methods;
    const TypeInfo* baseInfo = nullptr;

    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
    bool IsA(const TypeInfo& other) const;
};

class TypeRegistry {
public:
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(const std::type_index& type);
    static std::vector<const TypeInfo*> All();
    static TypeInfo& Add(std::string name, std::type_index type);
};

template <class T>
class TypeBuilder;

// ---- field traits: how each field type is read from JSON, copied and written ----

template <class T, class = void>
struct FieldTraits;  // unsupported field types fail to compile here

std::string JsonKind(const Json& j);  // "an integer", "a string", ... for messages
[[noreturn]] void ThrowExpects(std::string_view what, const Json& got);

template <class T>
concept ReflectedRecord = requires(T* p) {
    SandboxIsReflected(p);
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& v, LoadContext&) {
        if (!j.is_boolean()) ThrowExpects("true or false", j);
        v = j.get<bool>();
    }
    static void Copy(const T& s, T& d, CopyContext&) { d = s; }
    static Json Write(const T& v) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    // A number outside the field's range would be cast with undefined results; it is refused
    // before anything is stored, so the field keeps its value.
    static void Read(const Json& j, T& v, LoadContext&) {
        using L = std::numeric_limits<T>;
        const auto range = [] {
            return "an integer from " + std::to_string(+L::min()) + " to " + std::to_string(+L::max());
        };
        if (j.is_number_unsigned()) {
            const uint64_t u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(L::max())) ThrowExpects(range(), j);
            v = static_cast<T>(u);
        } else if (j.is_number_integer()) {
            const int64_t i = j.get<int64_t>();
            const bool fits = std::is_signed_v<T>
                                  ? i >= static_cast<int64_t>(L::min()) &&
                                        (i < 0 || static_cast<uint64_t>(i) <= static_cast<uint64_t>(L::max()))
                                  : i >= 0 && static_cast<uint64_t>(i) <= static_cast<uint64_t>(L::max());
            if (!fits) ThrowExpects(range(), j);
            v = static_cast<T>(i);
        } else if (j.is_number_float() && j.get<double>() == std::floor(j.get<double>())) {
            // L::max() + 1 is a power of two, so exact as a double where L::max() itself may round up.
            const double d = j.get<double>();
            if (!(d >= static_cast<double>(L::min()) && d < static_cast<double>(L::max()) + 1.0))
                ThrowExpects(range(), j);
            v = static_cast<T>(d);
        } else {
            ThrowExpects("an integer", j);
        }
    }
    static void Copy(const T& s, T& d, CopyContext&) { d = s; }
    static Json Write(const T& v) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Json& j, T& v, LoadContext&) {
        if (!j.is_number()) ThrowExpects("a number", j);
        // 1e39 in a float is inf, and an object placed or moved by inf ends at NaN.
        if (!(std::fabs(j.get<double>()) <= static_cast<double>(std::numeric_limits<T>::max())))
            ThrowExpects("a number in the field's range", j);
        v = static_cast<T>(j.get<double>());
    }
    static void Copy(const T& s, T& d, CopyContext&) { d = s; }
    static Json Write(const T& v) { return v; }
};

template <>
struct FieldTraits<std::string> {
    static void Read(const Json& j, std::string& v, LoadContext&) {
        if (!j.is_string()) ThrowExpects("a string", j);
        v = j.get<std::string>();
    }
    static void Copy(const std::string& s, std::string& d, CopyContext&) { d = s; }
    static Json Write(const std::string& v) { return v; }
};

// Enums read from their integer value or, when names were registered, from the name.
struct EnumNames {
    std::vector<std::pair<std::string, int>> names;
};
std::unordered_map<std::type_index, EnumNames>& EnumRegistry();
int ReadEnum(const Json& j, const std::type_index& type);

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const Json& j, T& v, LoadContext&) { v = static_cast<T>(ReadEnum(j, typeid(T))); }
    static void Copy(const T& s, T& d, CopyContext&) { d = s; }
    static Json Write(const T& v) { return static_cast<int>(v); }
};

template <int N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void Read(const Json& j, V& v, LoadContext&) {
        if (!j.is_array() || j.size() != N) ThrowExpects(std::to_string(N) + " numbers in a list", j);
        for (int i = 0; i < N; ++i) {
            if (!j[static_cast<size_t>(i)].is_number()) ThrowExpects(std::to_string(N) + " numbers in a list", j);
            if (!(std::fabs(j[static_cast<size_t>(i)].template get<double>()) <=
                  static_cast<double>(std::numeric_limits<float>::max())))
                ThrowExpects(std::to_string(N) + " numbers in a float's range", j);
        }
        // Checked first, so a bad list leaves the whole field as it was.
        for (int i = 0; i < N; ++i) v[i] = j[static_cast<size_t>(i)].template get<float>();
    }
    static void Copy(const V& s, V& d, CopyContext&) { d = s; }
    static Json Write(const V& v) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};

template <>
struct FieldTraits<glm::quat> {
    // [x, y, z] Euler degrees, or [x, y, z, w] as a quaternion.
    static void Read(const Json& j, glm::quat& v, LoadContext&);
    static void Copy(const glm::quat& s, glm::quat& d, CopyContext&) { d = s; }
    static Json Write(const glm::quat& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};

template <>
struct FieldTraits<Color> {
    // [r, g, b], [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA".
    static void Read(const Json& j, Color& v, LoadContext&);
    static void Copy(const Color& s, Color& d, CopyContext&) { d = s; }
    static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, LoadContext& ctx);
    static void Copy(const std::vector<T>& s, std::vector<T>& d, CopyContext& ctx) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(s[i], d[i], ctx);
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldTraits<T>::Write(e));
        return a;
    }
};

// Object references: {"ref": "Path/From/Root"}, {"template": "templates/x.json"}, null;
// optionally "component": "TypeName" to pick one component of the object.
struct RefRequest {
    std::string path;
    std::string templatePath;
    std::string component;
    bool isNull = true;
};
RefRequest ParseRefRequest(const Json& j);

template <class T>
struct FieldTraits<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, LoadContext& ctx);
    static void Copy(const Ref<T>& s, Ref<T>& d, CopyContext& ctx);
    static Json Write(const Ref<T>& v);
};

// Shared assets: {"asset": "materials/x.json"} or a plain path string.
template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static void Read(const Json& j, std::shared_ptr<T>& v, LoadContext& ctx);
    static void Copy(const std::shared_ptr<T>& s, std::shared_ptr<T>& d, CopyContext&) { d = s; }
    static Json Write(const std::shared_ptr<T>& v) { return v ? Json{{"asset", v->AssetPath()}} : Json(); }
};

template <ReflectedRecord T>
struct FieldTraits<T, std::enable_if_t<!std::is_base_of_v<Component, T> && !std::is_base_of_v<Asset, T>>> {
    static void Read(const Json& j, T& v, LoadContext& ctx);
    static void Copy(const T& s, T& d, CopyContext& ctx);
    static Json Write(const T& v);
};

// Method arguments in content: null, true/false, integers, numbers, strings, [x, y, z],
// or an object reference {"ref": "path"}.
template <>
struct FieldTraits<Value> {
    static void Read(const Json& j, Value& v, LoadContext& ctx);
    static void Copy(const Value& s, Value& d, CopyContext& ctx);
    static Json Write(const Value& v);
};

// ---- contexts ----

class LoadContext {
public:
    explicit LoadContext(std::string fileLabel) : fileLabel(std::move(fileLabel)) {}
    std::string fileLabel;  // "template weapons/pistol.json"
    std::string objectPath;
    std::string component;
    std::string field;
    // Where paths in {"ref": ...} start: the template root, or null for a level (first segment
    // names a root object).
    GameObject* root = nullptr;
    std::vector<GameObject*> roots;
    AssetRegistry* assets = nullptr;  // where {"asset"} and {"template"} references load from
    struct Fixup {
        RefRequest request;
        std::string where;  // message prefix
        std::function<void(Object*)> assign;
        std::function<Object*(GameObject*, const std::string&)> pick;
    };
    std::vector<Fixup> fixups;

    std::string Where() const;
    [[noreturn]] void Fail(const std::string& message) const;
    GameObject* ResolvePath(const std::string& path) const;
    GameObject* LoadTemplate(const std::string& path);
};

class CopyContext {
public:
    std::unordered_map<const Object*, Object*> remap;
    Object* Map(Object* original) const {
        auto it = remap.find(original);
        return it == remap.end() ? original : it->second;
    }
};

// Picks the component of type T (or named `component`) on an object; for GameObject and
// Transform the object itself / its transform.
Object* PickObject(GameObject* go, const std::type_info& type, const std::string& component, bool (*isT)(Object*));

// ---- values for methods called by name ----

template <class A>
bool ValueAs(const Value& v, A& out);

// ---- builder ----

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    template <class M>
    TypeBuilder& Field(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member](void* o, const Json& j, LoadContext& ctx) {
            FieldTraits<M>::Read(j, static_cast<T*>(o)->*member, ctx);
        };
        f.copy = [member](const void* s, void* d, CopyContext& ctx) {
            FieldTraits<M>::Copy(static_cast<const T*>(s)->*member, static_cast<T*>(d)->*member, ctx);
        };
        f.write = [member](const void* o) { return FieldTraits<M>::Write(static_cast<const T*>(o)->*member); };
        _info.fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class... A>
    TypeBuilder& Method(const char* name, R (T::*fn)(A...)) {
        AddMethod<R, A...>(name, [fn](T* o, auto&&... a) { (o->*fn)(std::forward<decltype(a)>(a)...); });
        return *this;
    }
    template <class R, class... A>
    TypeBuilder& Method(const char* name, R (T::*fn)(A...) const) {
        AddMethod<R, A...>(name, [fn](T* o, auto&&... a) { (o->*fn)(std::forward<decltype(a)>(a)...); });
        return *this;
    }

    // Fields and methods of the base type come along (resolved once every type is registered).
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        _info.base = std::type_index(typeid(B));
        return *this;
    }
    // Update order: lower runs first; equal orders run in creation order.
    TypeBuilder& Order(int order) {
        _info.executionOrder = order;
        return *this;
    }

    static void Run(TypeBuilder& b) { T::Reflect(b); }

private:
    template <class R, class... A, class F>
    void AddMethod(const char* name, F call) {
        MethodInfo m;
        m.name = name;
        m.arity = sizeof...(A);
        m.invoke = [call](void* o, std::span<const Value> args, std::string& err) {
            if (args.size() != sizeof...(A)) {
                err = "expects " + std::to_string(sizeof...(A)) + " argument(s), got " + std::to_string(args.size());
                return false;
            }
            return Apply<A...>(static_cast<T*>(o), call, args, err, std::index_sequence_for<A...>{});
        };
        _info.methods.push_back(std::move(m));
    }

    template <class... A, class F, size_t... I>
    static bool Apply(T* o, F& call, [[maybe_unused]] std::span<const Value> args, std::string& err,
                      std::index_sequence<I...>) {
        std::tuple<std::decay_t<A>...> converted;
        bool ok = true;
        ((ok = ok && ValueAs(args[I], std::get<I>(converted))), ...);
        if (!ok) {
            err = "argument types do not fit";
            return false;
        }
        call(o, std::get<I>(converted)...);
        return true;
    }

    TypeInfo& _info;
};

// Adds T (component, asset or record) under `name`; Registry::AddType is the way modules call it.
template <class T>
void RegisterType(const char* name) {
    TypeInfo& info = TypeRegistry::Add(name, typeid(T));
    if constexpr (std::is_base_of_v<Component, T>) {
        info.kind = TypeKind::Component;
        info.hooks = HookMaskOf<T>();
        if constexpr (!std::is_abstract_v<T>) info.create = []() -> void* { return static_cast<Component*>(new T()); };
    } else if constexpr (std::is_base_of_v<Asset, T>) {
        info.kind = TypeKind::Asset;
        if constexpr (!std::is_abstract_v<T>) info.create = []() -> void* { return static_cast<Asset*>(new T()); };
    } else {
        info.kind = TypeKind::Record;
    }
    TypeBuilder<T> b(info);
    TypeBuilder<T>::Run(b);
}

// Reads every key of `j` into the fields of `object` (of `type`); unknown keys are errors.
void ReadFields(const TypeInfo& type, void* object, const Json& j, LoadContext& ctx,
                std::span<const std::string_view> skipKeys = {});
void CopyFields(const TypeInfo& type, const void* source, void* target, CopyContext& ctx);
Json WriteFields(const TypeInfo& type, const void* object);

}  // namespace Engine

#include "engine/core/ReflectionImpl.h"
