#pragma once
// A bot's ragdoll: every BotRagdollPart on the bot and below it. Parts are frozen from creation
// on and physical between a knock-down and the next stand-up, and from death until removal. A
// ragdoll that has come to rest is put to sleep, so a downed or dead bot lies still.
//
// With "_buildFromRig": true the ragdoll makes its parts at creation on the bones of the bot's
// Humanoid (on its object or below it): a body, a shape and a joint to the parent bone on each
// main bone, on the layer "BotRagdoll". Template data cannot name bones the Humanoid builds at
// run time. Those parts are made on the bot's first frame (OnInitialized follows then): the
// bones are not yet switched on while the bot's own components are created.
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/RestWatch.h"

namespace Engine {
class Humanoid;
}  // namespace Engine

namespace Bots {

class BotRagdollPart;

class BotRagdoll : public Engine::Behaviour {
    SANDBOX_REFLECT(BotRagdoll);

public:
    // At rest: the bodies' average speed (m/s) and spin (rad/s) stay below these for RestTime.
    static constexpr float RestSpeed = 0.2f;
    static constexpr float RestSpin = 1.0f;
    static constexpr float RestTime = 0.5f;

    const std::vector<Engine::Ref<BotRagdollPart>>& RagdollParts() const { return _ragdollParts; }
    bool IsRagdollActive() const { return _active; }
    // The physical ragdoll has been put to sleep at rest.
    bool IsAtRest() const { return _rest.AtRest(); }
    // At rest and every body still asleep (a contact since then wakes them).
    bool IsAsleep() const;

    Engine::Event<> OnInitialized;
    Engine::Event<bool> OnGrabbed;

    void StartRagdoll();
    void DisableRagdoll();

    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    void Initialize();
    bool BonesActive() const;
    Engine::Humanoid* FindHumanoid() const;
    void BuildFromRig();
    void UpdateRest(float dt);

    std::vector<Engine::Ref<BotRagdollPart>> _ragdollParts;
    std::vector<Engine::SubscriptionId> _partSubscriptions;
    bool _buildFromRig = false;
    bool _initialized = false;
    float _totalMass = 70.0f;
    Engine::RestWatch _rest;
    bool _active = false;
};

}  // namespace Bots
