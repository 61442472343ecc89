#pragma once
// The bot's brain. Every frame it turns the current decision into an animation speed, an agent
// speed, a path and a facing; it answers barrier contacts (jump or turn), damage (turn on
// whoever caused it), the boss's release and death, bumps and tool-gun grabs (fall as a
// ragdoll, stand up later) and its own death (fall for good, be removed 10 s later, or sooner,
// fading out, when the World's ragdoll budget has too many corpses).
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Core.h"
#include "game/Bots/BotStates.h"
#include "game/player/DamageSource.h"

namespace Engine {
class AnimatorController;
class FeedbackPlayer;
}  // namespace Engine
class Health;

namespace Bots {

class BotAggression;
class BotAudio;
class BotBarrierChecker;
class BotHealth;
class BotHitRigidbody;
class BotMovement;
class BotRagdoll;
class BotRagdollPart;
class BotRotation;

class BotBehaviour : public Engine::Behaviour {
    SANDBOX_REFLECT(BotBehaviour);

public:
    // Shared by every bot of a World: raised on a bot's first frame, and whenever one is
    // disabled (its removal included).
    static Engine::Event<>& OnCreated(Engine::World& world);
    static Engine::Event<>& OnDestroyed(Engine::World& world);

    static constexpr float FollowDistance = 3.0f;
    static constexpr float ShootDistance = 25.0f;
    static constexpr float WalkSpeed = 1.5f;
    static constexpr float RunSpeed = 4.0f;
    static constexpr float ContactDecisionDelay = 0.2f;
    static constexpr float ReleaseStandUpDelay = 5.0f;
    static constexpr float RemoveDelay = 10.0f;
    static constexpr float FadeSeconds = 0.8f;  // a corpse the budget sends away dissolves this long
    static constexpr float BossAggressionDelay = 0.5f;
    static constexpr float MovementEaseRate = 5.0f;  // of the remaining way, per second
    static constexpr float WalkStepCooldown = 1.0f;  // the step sounds' cooldown runs at twice the frame time
    static constexpr float RunStepCooldown = 0.5f;
    static constexpr float RagdollFollowDrop = 1.0f;  // the object sits this far below the loose root bone
    static constexpr float StandUpLift = 2.0f;

    bool IsActive() const { return _isActive; }
    bool IsPreview() const { return _isPreview; }
    bool IsDead() const { return _isDeath; }
    // A corpse on its way out: fading for the budget, or at its usual removal.
    bool IsLeaving() const { return _leaving; }
    // A corpse leaves before its time: its body dissolves over FadeSeconds, then the usual
    // removal plays. Nothing for a living bot or one already leaving.
    void FadeOut();

    void Deactivate();
    void SetToPreview();
    void DeactivateWithRagdoll();
    void DeactivateWithRagdollTime(float time);
    // `flag` is a ragdoll part's grab state: a release (false) stands the bot up 5 s later.
    void ReturnFromRagdoll(bool flag);

    // Boss fights: turn on the boss half a second after its release; calm down at its death.
    void AgressToBoss();
    void SetNeutral();

    BotStates* States() const;
    BotMovement* Movement() const;
    BotAggression* Aggression() const;
    BotRagdoll* Ragdoll() const;
    BotHealth* GetHealth() const;
    Engine::AnimatorController* Animator() const;
    Engine::Transform* RootBone() const { return _rootBone.Get(); }
    BotHitRigidbody* HitRigidbody() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnUpdate() override;
    // A bot removed while it lies as a ragdoll takes its detached skeleton with it.
    void OnDestroy() override;

private:
    void FindComponents();
    void Subscribe();
    template <class E, class H>
    void Listen(E& event, Engine::Object* owner, H handler);
    void DecisionChanged(BotStates::States state);
    void Jumped();
    void DestroyBot();
    Engine::Routine RemoveAfterDeath(bool fade);
    void ReturnDelayed();
    void MakeDecisionAfterContact();
    void ScheduleContactDecision();
    void CharacterContacted();
    void ApplyAggression(DamageSource source);
    void AgressToBossImmediate();
    void RagdollInitialized();
    void SubscribeRagdollParts();
    void UnsubscribeRagdollParts();
    void TurnTowards(const glm::vec3& point);
    void Act(float dt);
    Engine::Transform* LookTarget();
    void SetShootPosition(bool value);
    void SetAgentSpeed(float speed);

    // Template data.
    Engine::Ref<BotBarrierChecker> _legsBarrierCheck;
    Engine::Ref<BotBarrierChecker> _torsoBarrierCheck;
    Engine::Ref<Engine::Transform> _armatureCenter;
    Engine::Ref<Engine::Transform> _rootBone;
    Engine::Ref<BotHitRigidbody> _hitRigidbody;
    Engine::Ref<BotAudio> _botAudio;
    Engine::Ref<Engine::FeedbackPlayer> _onDestroyPlayer;

    // Taken from the bot's own object at creation.
    Engine::Ref<Engine::AnimatorController> _animator;
    Engine::Ref<BotStates> _states;
    Engine::Ref<BotMovement> _movement;
    Engine::Ref<BotRotation> _rotation;
    Engine::Ref<BotAggression> _aggression;
    Engine::Ref<BotRagdoll> _ragdoll;
    Engine::Ref<BotHealth> _botHealth;
    Engine::Ref<Engine::Transform> _lookTarget;  // the puppet player

    bool _isActive = true;
    bool _isPreview = false;
    bool _isDeath = false;
    bool _removing = false;  // the skeleton is back under the armature for the removal
    bool _leaving = false;
    Engine::RoutineHandle _removal;
    bool _lookedForPlayer = false;
    bool _warnedNoCenter = false;
    float _movementValue = 0.0f;
    // Each undoes one subscription made in OnEnable.
    std::vector<std::function<void()>> _unsubscribe;
    std::vector<std::pair<Engine::Ref<BotRagdollPart>, Engine::SubscriptionId>> _partSubscriptions;
};

}  // namespace Bots
