/*
 * Builds the live actions of one map and forwards lookup and enabling to them. The map keeps no
 * enabled flag, so Enabled asks the actions each time.
 */
#include "engine/input/InputActionMap.h"

#include "engine/input/InputActionAsset.h"

namespace Engine {

// Serial 2, map 1, action 3 give order 0x200010003. Map and action indices must stay below 65536,
// or they spill into the field above.
InputActionMap::InputActionMap(InputActionAsset& asset, const InputMapDescription& desc, int mapIndex,
                               uint64_t assetSerial)
    : _asset(&asset), _desc(&desc) {
    for (size_t i = 0; i < desc.actions.size(); ++i) {
        // Evaluation order across sets: older set first, then map, then action order.
        const uint64_t order = (assetSerial << 32) | (static_cast<uint64_t>(mapIndex) << 16) | i;
        _actions.push_back(
            std::unique_ptr<InputAction>(new InputAction(*this, desc.actions[i], desc, static_cast<int>(i), order)));
    }
}

InputAction* InputActionMap::FindAction(std::string_view name) const {
    for (const auto& a : _actions)
        if (EqualsIgnoreCase(a->Name(), name)) return a.get();
    return nullptr;
}

void InputActionMap::Enable() {
    for (const auto& a : _actions) a->Enable();
}

void InputActionMap::Disable() {
    for (const auto& a : _actions) a->Disable();
}

// False for a partly enabled map and for an empty one.
bool InputActionMap::Enabled() const {
    for (const auto& a : _actions)
        if (!a->Enabled()) return false;
    return !_actions.empty();
}

}  // namespace Engine
