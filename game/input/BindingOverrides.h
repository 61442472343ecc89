#pragma once
// The player's own keys and pad buttons for the game's actions. Each choice is stored in the
// preferences as "settings.binding.<Map>/<Action>.<binding index>" (a composite's part adds
// ".<part>": "settings.binding.Player/Move.1.up") holding a control path, and applied to every
// live set of the game's controls and to the other sets that joined them (the weapon key's);
// the description's bindings stay the defaults, which RestoreDefaults brings back. A stored path that is damaged,
// unknown or of another device kind is reported once, naming the key, and the binding keeps its default.
#include <string>
#include <string_view>
#include <utility>

namespace Engine {
class InputAction;
class InputActionAsset;
class World;
}  // namespace Engine

class BindingOverrides {
public:
    static constexpr std::string_view Prefix = "settings.binding.";

    static std::string Key(const Engine::InputAction& action, int binding, int part = -1);
    // The first plain binding of `action` on devices of `kind` ("Keyboard", "Gamepad"), or -1.
    static int FindBinding(const Engine::InputAction& action, std::string_view kind);
    // The first composite binding of `action` with a part named `part` ("up") on devices of
    // `kind`: the binding index and the part's place in it, or {-1, -1}.
    static std::pair<int, int> FindPart(const Engine::InputAction& action, std::string_view kind,
                                        std::string_view part);

    // Another live set whose bindings the player may choose (one component's own actions):
    // joins the game's controls of `world` for Set, RestoreDefaults and FindAction until Leave.
    static void Join(Engine::World& world, Engine::InputActionAsset& asset);
    static void Leave(Engine::World& world, Engine::InputActionAsset& asset);
    // "Player/Jump" in the game's controls, else in a joined set; null when none has it.
    static Engine::InputAction* FindAction(Engine::World& world, std::string_view action);

    // Applies the stored choices to a freshly built set.
    static void ApplyStored(Engine::InputActionAsset& asset);
    // Stores a choice ("Player/Jump", binding 0, "<Keyboard>/j") and applies it to the live sets
    // of `world`. False with the reason logged for a bad action, binding or path.
    static bool Set(Engine::World& world, std::string_view action, int binding, std::string_view path);
    // The same for part `part` of a composite binding (-1: the binding itself).
    static bool Set(Engine::World& world, std::string_view action, int binding, int part, std::string_view path);
    // Forgets every choice and gives the live sets of `world` their default bindings back.
    static void RestoreDefaults(Engine::World& world);
};
