#pragma once
// Ref<T>: the only way to keep a scene object or component beyond the current call.
// It reads as null once the object is destroyed, so "if it still exists" is just `if (ref)`.
#include <cstddef>
#include <functional>
#include <type_traits>

#include "engine/core/Object.h"

namespace Engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) _handle = static_cast<const Object*>(object)->GetHandle();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _handle(other.GetHandle()) {}

    // A Ref to `object` only if it is a T (checked); null otherwise.
    template <class U>
    static Ref Cast(U* object) {
        return Ref(dynamic_cast<T*>(object));
    }
    template <class U>
    static Ref Cast(const Ref<U>& other) {
        return Ref(dynamic_cast<T*>(other.Get()));
    }
    static Ref FromHandle(Handle h) {
        Ref r;
        r._handle = h;
        return r;
    }

    T* Get() const {
        Object* o = Object::Resolve(_handle);
        if constexpr (std::is_same_v<std::remove_cv_t<T>, Object>) return o;
        else return static_cast<T*>(o);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    Handle GetHandle() const { return _handle; }
    void Reset() { _handle = {}; }

    template <class U>
    bool operator==(const Ref<U>& o) const {
        return Get() == o.Get();
    }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    Handle _handle;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Type = T;
};

}  // namespace Engine

template <class T>
struct std::hash<Engine::Ref<T>> {
    std::size_t operator()(const Engine::Ref<T>& r) const noexcept {
        return (static_cast<std::size_t>(r.GetHandle().index) << 32) ^ r.GetHandle().generation;
    }
};
