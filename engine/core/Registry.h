#pragma once
// What a module adds to the process's registries: its component, asset and record types, the
// names of its enums' values, its subsystems and its asset loaders. Each module lists them in
// one function (RegisterCoreModule, RegisterPhysicsModule, ...), the game in
// Game::RegisterGameModule; Game::RegisterModules calls them all once, before the first World
// is created. Nothing registers itself from a static initialiser.
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/AssetRegistry.h"
#include "engine/core/Reflection.h"
#include "engine/core/Subsystem.h"

namespace Engine {

class Registry {
public:
    // A reflected type (SANDBOX_REFLECT in its class, SANDBOX_DESCRIBE next to its definitions),
    // known to content files as `name`.
    template <class T>
    Registry& AddType(const char* name) {
        RegisterType<T>(name);
        return *this;
    }

    // Names content files may write for an enum's values: AddEnum<DamageSource>({{"None", 0}, {"Player", 1}}).
    template <class E>
    Registry& AddEnum(std::initializer_list<std::pair<const char*, int>> names) {
        EnumNames& entry = EnumRegistry()[typeid(E)];
        entry.names.assign(names.begin(), names.end());
        return *this;
    }

    // A subsystem (constructible from World&), one per World; lower orders are created first,
    // equal orders in the order they were added.
    template <class T>
    Registry& AddSubsystem(int order) {
        SubsystemRegistry().push_back(
            {typeid(T), order, [](World& w) -> std::unique_ptr<Subsystem> { return std::make_unique<T>(w); }});
        return *this;
    }

    // The loader of asset files whose name ends in `extension` (".wav").
    Registry& AddLoader(const std::string& extension, AssetRegistry::Loader loader) {
        AssetRegistry::RegisterLoader(extension, std::move(loader));
        return *this;
    }
};

}  // namespace Engine
