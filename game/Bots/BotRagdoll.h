#pragma once
// A bot's ragdoll: every BotRagdollPart on the bot and below it. Parts are frozen from creation
// on and physical between a knock-down and the next stand-up, and from death until removal. A
// ragdoll that has come to rest is put to sleep, so a downed or dead bot lies still.
#include <vector>

#include "engine/core/Core.h"

namespace Bots {

class BotRagdollPart;

class BotRagdoll : public Engine::Behaviour {
    SANDBOX_REFLECT(BotRagdoll);

public:
    const std::vector<Engine::Ref<BotRagdollPart>>& RagdollParts() const { return _ragdollParts; }
    bool IsRagdollActive() const { return _active; }
    // The physical ragdoll has been put to sleep at rest.
    bool IsAtRest() const { return _atRest; }

    Engine::Event<> OnInitialized;
    Engine::Event<bool> OnGrabbed;

    void StartRagdoll();
    void DisableRagdoll();

    void OnCreate() override;
    void OnDestroy() override;

private:
    std::vector<Engine::Ref<BotRagdollPart>> _ragdollParts;
    std::vector<Engine::SubscriptionId> _partSubscriptions;
    bool _active = false;
    bool _atRest = false;
};

}  // namespace Bots
