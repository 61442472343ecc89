/*
 * Builds a live set of maps and actions from a shared description and moves it between input
 * systems. The asset holds the system pointer its actions look up, so AttachTo must detach them
 * from the old system before changing it and attach them afterwards. Enable and Disable simply
 * reach every action.
 */
#include "engine/input/InputActionAsset.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace Engine {

std::vector<InputActionAsset*>& InputActionAsset::Live() {
    // Created on first use, so sets built during static initialization can register too.
    static std::vector<InputActionAsset*> live;
    return live;
}

InputActionAsset::InputActionAsset(std::shared_ptr<const InputActionDescription> description, InputSystem* system)
    : _description(std::move(description)) {
    static uint64_t nextSerial = 1;
    const uint64_t serial = nextSerial++;
    if (!_description) {
        Log::Error("InputActionAsset: built from no description (it failed to load); the set is empty");
        // An empty description keeps Name() and the lookups valid without null checks.
        _description = std::make_shared<InputActionDescription>();
    }
    for (size_t m = 0; m < _description->maps.size(); ++m) {
        _maps.push_back(std::unique_ptr<InputActionMap>(
            new InputActionMap(*this, _description->maps[m], static_cast<int>(m), serial)));
        for (const auto& a : _maps.back()->Actions()) _allActions.push_back(a.get());
    }
    _system = system;
    Live().push_back(this);
}

InputActionAsset::~InputActionAsset() {
    std::erase(Live(), this);
    // Quietly: a set going away cancels nothing, its subscribers are going with it.
    if (_system)
        for (InputAction* a : _allActions)
            if (a->_registered) _system->Unregister(a);
    // The actions are destroyed after this body, and a set flag would make each one unregister a
    // second time.
    for (InputAction* a : _allActions) a->_registered = false;
}

void InputActionAsset::AttachTo(InputSystem* system) {
    if (_system == system) return;
    if (_system)
        for (InputAction* a : _allActions) {
            // Has to precede Detach, which clears the flag tested here. Attach later relies on
            // that cleared flag, as it skips registered actions.
            if (a->_registered) _system->Unregister(a);
            a->Detach();
        }
    _system = system;
    for (InputAction* a : _allActions) a->Attach();
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view name) const {
    for (const auto& m : _maps)
        if (EqualsIgnoreCase(m->Name(), name)) return m.get();
    return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view name) const {
    // Splits at the first slash: "Player/Jump" looks for "Jump" in "Player" only, with no fallback
    // to other maps.
    const size_t slash = name.find('/');
    if (slash != std::string_view::npos) {
        InputActionMap* map = FindActionMap(name.substr(0, slash));
        return map ? map->FindAction(name.substr(slash + 1)) : nullptr;
    }
    for (const auto& m : _maps)
        if (InputAction* a = m->FindAction(name)) return a;
    return nullptr;
}

void InputActionAsset::Enable() {
    if (!_system)
        Log::Error(
            "InputActionAsset \"{}\": enabled with no input system yet; it starts working once a World "
            "(or an InputSystem) exists",
            Name());
    for (InputAction* a : _allActions) a->Enable();
}

void InputActionAsset::Disable() {
    for (InputAction* a : _allActions) a->Disable();
}

}  // namespace Engine
