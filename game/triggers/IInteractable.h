#pragma once
// Something a player sets off by walking into an interaction trigger (a loot box, a door).
namespace Triggers {

class IInteractable {
public:
    virtual ~IInteractable() = default;
    virtual void Interact() = 0;
};

}  // namespace Triggers
