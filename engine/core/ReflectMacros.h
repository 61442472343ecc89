#pragma once
// The registration macros alone, for headers that only declare a reflected type.
namespace Engine {
template <class T>
class TypeBuilder;
}  // namespace Engine

#define SANDBOX_REFLECT(T)                                                         \
    friend class ::Engine::TypeBuilder<T>;                                         \
    [[maybe_unused]] friend constexpr bool SandboxIsReflected(T*) { return true; } \
    static void Reflect(::Engine::TypeBuilder<T>& t)

// The body of a type's Reflect, next to its other definitions:
//   SANDBOX_DESCRIBE(Health) { t.Field("_maxHP", &Health::_maxHP).Method("Kill", &Health::Kill); }
// It only describes the type; the module's registration function adds it to the registry
// (Registry::AddType), so nothing happens before main.
#define SANDBOX_DESCRIBE(T) void T::Reflect([[maybe_unused]] ::Engine::TypeBuilder<T>& t)
