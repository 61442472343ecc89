#pragma once
// The player's own keys and pad buttons for the game's actions. Each choice is stored in the
// preferences as "settings.binding.<Map>/<Action>.<binding index>" holding a control path, and
// applied to every live set of the game's controls; the description's bindings stay the
// defaults, which RestoreDefaults brings back. A stored path that is damaged, unknown or of
// another device kind is reported once, naming the key, and the binding keeps its default.
#include <string>
#include <string_view>

namespace Engine {
class InputAction;
class InputActionAsset;
class World;
}  // namespace Engine

class BindingOverrides {
public:
    static constexpr std::string_view Prefix = "settings.binding.";

    static std::string Key(const Engine::InputAction& action, int binding);
    // The first plain binding of `action` on devices of `kind` ("Keyboard", "Gamepad"), or -1.
    static int FindBinding(const Engine::InputAction& action, std::string_view kind);

    // Applies the stored choices to a freshly built set.
    static void ApplyStored(Engine::InputActionAsset& asset);
    // Stores a choice ("Player/Jump", binding 0, "<Keyboard>/j") and applies it to the live sets
    // of `world`. False with the reason logged for a bad action, binding or path.
    static bool Set(Engine::World& world, std::string_view action, int binding, std::string_view path);
    // Forgets every choice and gives the live sets of `world` their default bindings back.
    static void RestoreDefaults(Engine::World& world);
};
