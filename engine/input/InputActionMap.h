/*
 * Holds the live actions of one map; only InputActionAsset can construct it. The description is
 * pointed to, not copied, so it must outlive the map.
 */
#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputAction.h"

namespace Engine {

class InputActionAsset;

class InputActionMap {
public:
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& Name() const { return _desc->name; }
    InputActionAsset& GetAsset() const { return *_asset; }
    std::span<const std::unique_ptr<InputAction>> Actions() const { return _actions; }
    // By name, ignoring case; null when absent.
    InputAction* FindAction(std::string_view name) const;

    void Enable();
    void Disable();
    // Every action of the map is enabled.
    bool Enabled() const;

private:
    friend class InputActionAsset;
    InputActionMap(InputActionAsset& asset, const InputMapDescription& desc, int mapIndex, uint64_t assetSerial);

    InputActionAsset* _asset;
    const InputMapDescription* _desc;
    // Filled only in the constructor, and each action has its own allocation, so pointers from
    // FindAction hold for the map's lifetime.
    std::vector<std::unique_ptr<InputAction>> _actions;
};

}  // namespace Engine
