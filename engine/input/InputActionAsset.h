#pragma once
// A live action set built from a description. Each instance has its own actions, phases and
// callbacks, so two instances built from one description never see each other's state.
//
// Instances attach to an InputSystem: the given one, else the current World's. An instance
// that outlives its system (a process-wide set across test worlds) keeps what was enabled and
// resumes on the system of the next World that is created.
//
// Destroying an instance from inside one of its own callbacks is not supported: the callback's
// event would be destroyed while it runs. Disable it there and destroy it afterwards.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputActionDescription.h"
#include "engine/input/InputActionMap.h"

namespace Engine {

class InputSystem;

class InputActionAsset {
public:
    explicit InputActionAsset(std::shared_ptr<const InputActionDescription> description, InputSystem* system = nullptr);
    ~InputActionAsset();
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    const std::string& Name() const { return _description->name; }
    const InputActionDescription& Description() const { return *_description; }
    InputSystem* System() const { return _system; }

    std::span<const std::unique_ptr<InputActionMap>> Maps() const { return _maps; }
    // Every action of every map, maps in order.
    std::span<InputAction* const> Actions() const { return _allActions; }
    InputActionMap* FindActionMap(std::string_view name) const;
    // "Action" (first map that has it) or "Map/Action"; ignores case; null when absent.
    InputAction* FindAction(std::string_view name) const;

    void Enable();
    void Disable();

private:
    friend class InputSystem;
    friend class InputAction;
    void AttachTo(InputSystem* system);
    static std::vector<InputActionAsset*>& Live();

    std::shared_ptr<const InputActionDescription> _description;
    InputSystem* _system = nullptr;
    std::vector<std::unique_ptr<InputActionMap>> _maps;
    std::vector<InputAction*> _allActions;
};

}  // namespace Engine
