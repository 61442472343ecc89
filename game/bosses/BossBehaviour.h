#pragma once
// The boss's brain: a large walker with an aimed gun on each side and an area attack. It patrols
// between way points, scans for targets every second and sets its left gun on a target on its
// left and its right gun on one on its right; 10 to 30 s into a patrol it rages (stops, turns to
// a target near it, plays its heavy attack and throws a salvo of explosives), then patrols again
// until its health runs out. It is switched off on the template and switched on by the arena's
// activator at the release, so the caged boss does nothing; its states are made on that first
// frame. Every change of its health is told to the World's OnDamaged for the boss health bar.
#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/ClipTransition.h"
#include "engine/core/Core.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/foundation/StateMachine.h"
#include "game/player/Health.h"
#include "game/weapons/AIAimGun.h"
#include "game/weapons/Projectile.h"

namespace Engine {
class Blend1DState;
class ClipState;
}  // namespace Engine

class BossBehaviour : public Engine::Behaviour {
    SANDBOX_REFLECT(BossBehaviour);

public:
    static constexpr int MaxShapes = 16;
    static constexpr float FadeSeconds = 0.3f;
    static constexpr float ScanInterval = 1.0f;
    static constexpr float FastPatrolChance = 0.2f;
    static constexpr float MinRageDelay = 10.0f;
    static constexpr float MaxRageDelay = 30.0f;
    static constexpr float BlendSeconds = 0.2f;
    static constexpr float TurnSeconds = 0.7f;
    // How fast a gun's aim chain turns back to its rest pose once the gun has let its target go.
    static constexpr float GunRestRate = 3.0f;

    // Walk between the way points; scan every second; aim each gun at a target on its side.
    class Patrol final : public State<BossBehaviour> {
    public:
        explicit Patrol(BossBehaviour* owner);
        void OnEnter() override;
        void OnRun() override;

        float scanDelay = ScanInterval;
        float rageDelay = MinRageDelay;
        float zoneScale = 0.0f;
        std::array<Engine::Ref<Health>, MaxShapes> visibleTargets{};
        int visibleTargetsNum = 0;
        Engine::Ref<Health> leftTarget;
        Engine::Ref<Health> rightTarget;

    private:
        void Scan();
        std::array<Engine::Collider*, MaxShapes> _shapes{};
        Engine::Tween _walkTween;
    };

    // The settings of a rage, edited on the template, and the state that plays it: stop, turn
    // to a target in the rage zone, play the heavy attack and throw the salvo.
    class Rage final : public State<BossBehaviour> {
        SANDBOX_REFLECT(Rage);

    public:
        Rage() : State(nullptr) {}
        void OnEnter() override;

        // The owner and its buffers, given at the boss's first frame.
        void Setup(BossBehaviour* owner);
        int CandidatesNum() const { return _candidatesNum; }
        const glm::vec2& ThrowForce() const { return _throwForce; }
        int ProjectilesCount() const { return _projectilesCount; }
        float CastDelay() const { return _castDelay; }
        float CastInterval() const { return _castInterval; }

    private:
        friend class BossBehaviour;
        void Exit();

        Engine::Ref<Engine::FeedbackPlayer> _ragePlayer;
        Engine::Ref<Projectile> _projectile;
        std::vector<Engine::Ref<Engine::Transform>> _projectileSpawns;
        glm::vec2 _throwForce{5.0f, 10.0f};
        int _projectilesCount = 10;
        float _castDelay = 1.0f;
        float _castInterval = 0.2f;
        Engine::Ref<Engine::Transform> _rageZone;

        Engine::ClipState* _heavyAttackState = nullptr;
        std::array<Engine::Collider*, MaxShapes> _shapes{};
        std::array<glm::vec3, MaxShapes> _candidates{};
        int _candidatesNum = 0;
    };

    class Death final : public State<BossBehaviour> {
    public:
        explicit Death(BossBehaviour* owner) : State(owner) {}
        void OnEnter() override;
    };

    // Current health and full health after every hit, of whichever boss of `world` was hit.
    static Engine::Event<int, int>& OnDamaged(Engine::World& world);

    ::StateMachine<BossBehaviour>& GetStateMachine() { return _stateMachine; }
    Patrol* SPatrol() const { return _stateMachine.Get<Patrol>(); }
    Death* SDeath() const { return _stateMachine.Get<Death>(); }
    // The machine's rage once the boss has had its first frame; the template's settings before.
    Rage* SRage();

    std::vector<Engine::Ref<Engine::Transform>> possibleTargets;

    Engine::NavPathAgent* Agent() const { return _agent.Get(); }
    Health* GetHealth() const { return _health.Get(); }
    AIAimGun* GunLeft() const { return _gunLeft.Get(); }
    AIAimGun* GunRight() const { return _gunRight.Get(); }
    float MaxSpeed() const { return _maxSpeed; }
    float WalkSpeed() const { return _walkSpeed; }
    // Projectiles thrown by this boss's attack routines so far.
    int ThrownCount() const { return _thrown; }

    // Positive on the boss's left, negative on its right, 0 straight ahead or behind.
    float Side(const glm::vec3& point) const;
    void ProcessDamage();
    void SetDeath();
    // Puts a salvo's worth of bombs (and what their explosions leave) in the World's pool ahead
    // of the first rage; the activator calls it when it spawns the boss.
    void WarmPool();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void SetMaxSpeed(float speed);
    void SetDestination(const glm::vec3& point);
    void GoToRandomWayPoint();
    float BodySpeed() const;
    void PlayWalk();
    void TweenWalkBlend(Engine::Tween& tween, float value);
    void ThrowProjectile();
    void RestGuns(float dt);
    Engine::Routine Attack(Rage* rage);

    Engine::Ref<Engine::AnimationPlayer> _animationPlayer;
    Engine::Blend1DTransition _walkTransition;
    Engine::ClipTransition _heavyAttack;
    Engine::ClipTransition _death1;
    Engine::ClipTransition _death2;
    float _maxSpeed = 4.0f;
    float _walkSpeed = 2.0f;
    Engine::Ref<Engine::Rigidbody> _rb;
    Engine::Ref<Engine::Transform> _visibleZone;
    Engine::LayerMask _visibleMask = Engine::DefaultRaycastLayers;
    Engine::Ref<AIAimGun> _gunLeft;
    Engine::Ref<AIAimGun> _gunRight;
    Engine::Ref<Health> _health;
    Engine::Ref<Engine::FeedbackPlayer> _onDeathPlayer;
    Rage _rage;

    Engine::Ref<Engine::NavPathAgent> _agent;
    ::StateMachine<BossBehaviour> _stateMachine;
    Engine::Blend1DState* _walkBlend = nullptr;
    Engine::ClipState* _deathStates[2] = {nullptr, nullptr};
    Engine::SubscriptionId _deathDamage = 0;
    Engine::SubscriptionId _deathSet = 0;
    Engine::SubscriptionId _damaged = 0;
    // The first bone of each gun's aim chain and its rest pose, taken at the release.
    Engine::Ref<Engine::Transform> _gunBones[2];
    glm::quat _gunRest[2] = {glm::quat(1, 0, 0, 0), glm::quat(1, 0, 0, 0)};
    bool _warnedNoWayPoints = false;
    int _thrown = 0;
};
