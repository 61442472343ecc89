#pragma once
// The puppet's standard behaviour: it keeps the ragdoll pinned to the animation while it
// stands (Normal), lets it go limp when it loses its balance (Unpinned) and, once the body has
// come to rest, asks the game to get up (GetUp) and takes the pins back over time.
//
// Balance is lost to a collision whose impulse reaches _collisionImpulseThreshold (lighter
// knocks only loosen the limb they hit for a moment), when a pinned body of the trunk, head or
// legs is further than _knockOutDistance from its target, or when the trunk is shoved away from
// its target faster than _knockOutSpeed (a shot or a blast pushes without touching, and the
// pins would have the body back before it got far), for at least _knockOutTime seconds (a
// quick change of pose, such as tucking the legs in a jump, leaves the limbs behind for a
// moment without unbalancing anyone). The feet swing too fast to be judged by distance, and
// legs meeting the ground (steps, a deep landing, kneeling) do not count as knocks.
//
// A body brought back from the dead gets up from wherever it is (GetUp, no events: whoever
// resurrected it plays the animation) and takes its pins back over time.
//
// Template JSON (on the puppet's object or a "Behaviours" object next to it):
//   {"type": "PuppetBalance", "_knockOutDistance": 0.35, "_collisionImpulseThreshold": 100,
//    "_groundLayers": ["Default", "Ground"],
//    "_onLoseBalance": {"switchToBehaviour": "CustomBehaviourFall"},
//    "_onGetUpProne": [{"target": {"ref": "Controller/Model"}, "component": "CustomCharacterAnimation",
//                       "method": "SetGetUp", "args": [false]}],
//    "_onGetUpSupine": [{... "args": [true]}]}
#include "engine/core/ReflectMacros.h"
#include "engine/physics/LayerMask.h"
#include "engine/puppet/BalanceState.h"
#include "engine/puppet/PuppetBehaviour.h"
#include "engine/puppet/PuppetEvent.h"

namespace Engine {

class PuppetBalance final : public PuppetBehaviour {
    SANDBOX_REFLECT(PuppetBalance);

public:
    PuppetBalance();

    BalanceState State() const { return _balance; }
    bool IsNormal() const { return _balance == BalanceState::Normal; }
    // Falls now (nothing happens when already down).
    void LoseBalance();
    // Gets up now when it is down and the puppet is alive, without waiting for rest.
    void GetUp();

    void OnInitiate() override;
    void OnActivate() override;
    void OnReactivate() override;
    void OnResurrect() override;
    void OnPuppetFixedUpdate(float dt) override;
    void OnMuscleCollision(const MuscleCollision& collision) override;

private:
    void StartGetUp();
    void AlignTarget(bool prone);
    bool Regain(float dt);

    // Content defaults, also what a bad value in content falls back to.
    static constexpr float DefaultKnockOutDistance = 0.35f;
    static constexpr float DefaultKnockOutSpeed = 4.5f;
    static constexpr float DefaultKnockOutTime = 0.0f;
    static constexpr float DefaultCollisionImpulseThreshold = 100.0f;
    static constexpr float DefaultUnpinnedMuscleWeight = 0.3f;
    static constexpr float DefaultRegainPinSpeed = 1.0f;
    static constexpr float DefaultGetUpDelay = 1.0f;
    static constexpr float DefaultMaxGetUpVelocity = 0.4f;

    float _knockOutDistance = DefaultKnockOutDistance;
    float _knockOutSpeed = DefaultKnockOutSpeed;
    float _knockOutTime = DefaultKnockOutTime;
    // N s: a heavy crate landing on the chest does it, a bot walking into the body does not.
    float _collisionImpulseThreshold = DefaultCollisionImpulseThreshold;
    LayerMask _collisionLayers = LayerMask::Everything();
    LayerMask _groundLayers;
    // Muscle weight multiplier while limp: some tone, so the body does not fold like cloth.
    float _unpinnedMuscleWeight = DefaultUnpinnedMuscleWeight;
    // Pin weight regained per second while getting up and after a knock.
    float _regainPinSpeed = DefaultRegainPinSpeed;
    // Time down before getting up, and the hips' speed (m/s) under which the body is at rest.
    float _getUpDelay = DefaultGetUpDelay;
    float _maxGetUpVelocity = DefaultMaxGetUpVelocity;
    bool _canGetUp = true;
    // Put the model where the body lies, facing as the get-up animations expect (the head
    // ahead when lying on the belly, the feet ahead when on the back), on the ground below.
    bool _alignTargetOnGetUp = true;

    PuppetEvent _onLoseBalance;
    PuppetEvent _onGetUpProne;
    PuppetEvent _onGetUpSupine;
    PuppetEvent _onRegainBalance;

    BalanceState _balance = BalanceState::Normal;
    float _downTime = 0.0f;
    float _offTime = 0.0f;  // how long a muscle has been too far off
};

}  // namespace Engine
