#pragma once
// The registration macros alone, for headers that only declare a reflected type.
namespace Engine {
template <class T>
class TypeBuilder;
template <class T>
struct TypeRegistrar;
}  // namespace Engine

#define SANDBOX_REFLECT(T)                                        \
    friend class ::Engine::TypeBuilder<T>;                        \
    friend constexpr bool SandboxIsReflected(T*) { return true; } \
    static void Reflect(::Engine::TypeBuilder<T>& t)

#define SANDBOX_REGISTER(T)                                               \
    static const ::Engine::TypeRegistrar<T> sandboxTypeRegistrar_##T(#T); \
    void T::Reflect([[maybe_unused]] ::Engine::TypeBuilder<T>& t)

// Names for an enum's values in content files: SANDBOX_ENUM(DamageSource, {"None", 0}, {"Player", 1});
#define SANDBOX_ENUM(E, ...)                                                      \
    static const bool sandboxEnumRegistrar_##E = [] {                             \
        ::Engine::EnumRegistry()[typeid(E)] = ::Engine::EnumNames{{__VA_ARGS__}}; \
        return true;                                                              \
    }()
