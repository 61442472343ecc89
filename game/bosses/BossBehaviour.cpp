/*
 * Drives a boss through a state machine of Patrol, Rage and Death. OnStart builds the states and
 * enters Patrol; OnUpdate runs the current state and then eases idle guns back to rest. Patrol
 * walks between way points, scans for Health components and aims a gun to each side until its rage
 * delay runs out. Rage throws a salvo and returns to Patrol, or returns at once when it finds no
 * target. Death is entered from the Health's OnDeath. The states act through the boss's agent,
 * animation player and guns, and a missing one is skipped.
 */
#include "game/bosses/BossBehaviour.h"

#include <cmath>
#include <span>
#include <string>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Blend1DState.h"
#include "engine/anim/ClipState.h"
#include "engine/core/MathUtil.h"
#include "engine/core/SettingCheck.h"
#include "engine/fx/ObjectPool.h"
#include "engine/ik/AimIK.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/player/Health.h"
#include "game/weapons/AIAimGun.h"
#include "game/weapons/Explosible.h"
#include "game/weapons/Projectile.h"

using namespace Engine;

namespace {
// One per World, shared by its bosses. The two numbers are the current and the total HP; which
// boss was hit is not told.
struct BossBehaviourEvents {
    Event<int, int> onDamaged;
};
}  // namespace

SANDBOX_DESCRIBE(BossBehaviour) {
    t.Field("_animationPlayer", &BossBehaviour::_animationPlayer)
        .Field("_walkTransition", &BossBehaviour::_walkTransition)
        .Field("_heavyAttack", &BossBehaviour::_heavyAttack)
        .Field("_death1", &BossBehaviour::_death1)
        .Field("_death2", &BossBehaviour::_death2)
        .Field("_maxSpeed", &BossBehaviour::_maxSpeed)
        .Field("_walkSpeed", &BossBehaviour::_walkSpeed)
        .Field("_rb", &BossBehaviour::_rb)
        .Field("_visibleZone", &BossBehaviour::_visibleZone)
        .Field("_visibleMask", &BossBehaviour::_visibleMask)
        .Field("_gunLeft", &BossBehaviour::_gunLeft)
        .Field("_gunRight", &BossBehaviour::_gunRight)
        .Field("_health", &BossBehaviour::_health)
        .Field("_onDeathPlayer", &BossBehaviour::_onDeathPlayer)
        .Field("_possibleTargets", &BossBehaviour::possibleTargets)
        .Field("SRage", &BossBehaviour::_rage)
        .Method("ProcessDamage", &BossBehaviour::ProcessDamage)
        .Method("SetDeath", &BossBehaviour::SetDeath);
}

// These fields are read as the "SRage" object inside the boss's own data and land in _rage.
void BossBehaviour::Rage::Reflect(TypeBuilder<Rage>& t) {
    t.Field("_ragePlayer", &Rage::_ragePlayer)
        .Field("_projectile", &Rage::_projectile)
        .Field("_projectileSpawns", &Rage::_projectileSpawns)
        .Field("_throwForce", &Rage::_throwForce)
        .Field("_projectilesCount", &Rage::_projectilesCount)
        .Field("_castDelay", &Rage::_castDelay)
        .Field("_castInterval", &Rage::_castInterval)
        .Field("_rageZone", &Rage::_rageZone);
}

Event<int, int>& BossBehaviour::OnDamaged(World& world) { return world.Local<BossBehaviourEvents>().onDamaged; }

// OnStart gives the state machine a copy of _rage. From then on the copy is the one in use, and a
// change to _rage no longer reaches it; before that the configured values are returned.
BossBehaviour::Rage* BossBehaviour::SRage() {
    Rage* live = _stateMachine.Get<Rage>();
    return live ? live : &_rage;
}

// Tells left from right by the cross product of the facing and the offset on the ground plane;
// height plays no part. Positive is the left gun's side: facing +Z, a point one unit towards -X
// gives 0 * 0 - 1 * (-1) = 1. Zero means straight ahead or straight behind.
float BossBehaviour::Side(const glm::vec3& q) const {
    const glm::vec3 p = GetTransform()->Position();
    const glm::vec3 f = GetTransform()->Forward();
    return f.x * (q.z - p.z) - f.z * (q.x - p.x);
}

// Numbers out of range are replaced, whereas missing references are just reported, because the
// code that uses them checks for null.
void BossBehaviour::OnCreate() {
    const std::string where = SettingWhere(*this) + ": component BossBehaviour";
    // The walk blend divides by the top speed.
    CheckSetting(where, "_maxSpeed", _maxSpeed, 4.0f, 0.01f);
    CheckSetting(where, "_walkSpeed", _walkSpeed, 2.0f);
    CheckSetting(where, "SRage._castDelay", _rage._castDelay, 1.0f);
    CheckSetting(where, "SRage._castInterval", _rage._castInterval, 0.2f);
    // The count also sets how many bombs are pooled and how long a rage without an attack clip
    // lasts.
    if (_rage._projectilesCount < 0 || _rage._projectilesCount > 1000) {
        Log::Warning("{}: field SRage._projectilesCount: {} is out of range 0..1000; 10 is used", where,
                     _rage._projectilesCount);
        _rage._projectilesCount = 10;
    }
    // ThrowProjectile draws a speed between x and y, so a pair such as (10, 5) is refused as well
    // as a negative or non-finite one.
    if (!std::isfinite(_rage._throwForce.x) || !std::isfinite(_rage._throwForce.y) || _rage._throwForce.x < 0.0f ||
        _rage._throwForce.y < _rage._throwForce.x) {
        Log::Warning("{}: field SRage._throwForce: needs 0 <= min <= max; (5, 10) is used", where);
        _rage._throwForce = {5.0f, 10.0f};
    }
    _agent = GetComponent<NavPathAgent>();
    if (!_agent) Log::Warning("{}: no NavPathAgent on this object; the boss stands", where);
    if (!_animationPlayer) _animationPlayer = GetGameObject()->GetComponentInChildren<AnimationPlayer>(true);
    if (!_animationPlayer)
        Log::Warning("{}: no AnimationPlayer on this object or below it; the boss does not animate", where);
    if (!_health) _health = GetComponent<Health>();
    if (!_health) Log::Warning("{}: field _health: no Health; the boss cannot be hurt", where);
    if (!_visibleZone) Log::Warning("{}: field _visibleZone: none; the boss finds no targets", where);
    if (!_gunLeft || !_gunRight)
        Log::Warning("{}: fields _gunLeft/_gunRight: a gun is missing; that side does not shoot", where);
    if (!_rage._projectile)
        Log::Warning("{}: field SRage._projectile: no projectile template; a rage throws nothing", where);
    else if (_rage._projectileSpawns.empty())
        Log::Warning("{}: field SRage._projectileSpawns: no throw point; a rage throws nothing", where);
    if (!_rage._rageZone) Log::Warning("{}: field SRage._rageZone: none; a rage finds no target", where);
}

void BossBehaviour::OnEnable() {
    Health* health = _health.Get();
    if (!health) return;
    // OnDeath gets ProcessDamage as well as SetDeath, so that the HP at death is announced too.
    // Each subscription has its own id, as OnDisable has to remove all three.
    _deathDamage = health->OnDeath.Add(this, [this] { ProcessDamage(); });
    _deathSet = health->OnDeath.Add(this, [this] { SetDeath(); });
    _damaged = health->OnDamaged.Add(this, [this] { ProcessDamage(); });
}

void BossBehaviour::OnDisable() {
    if (Health* health = _health.Get()) {
        health->OnDeath.Remove(_deathDamage);
        health->OnDeath.Remove(_deathSet);
        health->OnDamaged.Remove(_damaged);
    }
    _deathDamage = _deathSet = _damaged = 0;
}

void BossBehaviour::OnStart() {
    if (AnimationPlayer* player = _animationPlayer.Get()) {
        // Without clips _walkBlend stays null, and PlayWalk and TweenWalkBlend then do nothing.
        if (!_walkTransition.children.empty()) _walkBlend = &player->CreateBlend(_walkTransition);
        else Log::Warning("{}: field _walkTransition holds no clips; the boss walks unanimated", SettingWhere(*this));
    }
    // The rest pose is taken before the first Patrol, the state that hands the guns their targets,
    // so it is the pose of an arm this boss has not yet aimed.
    const AIAimGun* guns[2] = {_gunLeft.Get(), _gunRight.Get()};
    for (int i = 0; i < 2; ++i) {
        Transform* bone = guns[i] && guns[i]->GetAimIK() ? guns[i]->GetAimIK()->FirstBone() : nullptr;
        _gunBones[i] = bone;
        if (bone) _gunRest[i] = bone->LocalRotation();
    }
    // The settings arrive by data in _rage, which knows no owner; the copy gets one through Setup,
    // while the other two states take it in their constructors.
    auto rage = std::make_unique<Rage>(_rage);
    rage->Setup(this);
    std::vector<std::unique_ptr<State<BossBehaviour>>> states;
    states.push_back(std::make_unique<Patrol>(this));
    states.push_back(std::move(rage));
    states.push_back(std::make_unique<Death>(this));
    _stateMachine.AddStates(std::move(states));
    // Comes last: entering Patrol already uses the walk blend, the agent and the states added
    // above.
    _stateMachine.SetState<Patrol>();
}

void BossBehaviour::OnUpdate() {
    // The state runs before the guns are rested, so a gun that gets a target in this frame is not
    // eased back in it.
    _stateMachine.Run();
    RestGuns(GetClock().DeltaTime());
}

void BossBehaviour::RestGuns(float dt) {
    // An aim chain that is not animated keeps the last turn its solver gave it; a gun without
    // a target eases back to where it rests, so it never lingers aiming at the floor or behind.
    const AIAimGun* guns[2] = {_gunLeft.Get(), _gunRight.Get()};
    // The share of the way covered this frame. The exponential makes it independent of the frame
    // rate: two steps of 10 ms leave the same remainder as one of 20 ms. Where rate times dt is
    // 0.1, t is about 0.095.
    const float t = 1.0f - std::exp(-GunRestRate * dt);
    for (int i = 0; i < 2; ++i) {
        Transform* bone = _gunBones[i].Get();
        if (!bone || !guns[i] || guns[i]->HasTarget()) continue;
        bone->SetLocalRotation(glm::slerp(bone->LocalRotation(), _gunRest[i], t));
    }
}

// Uses the configured _rage and not SRage(), so it can be called before OnStart has made the live
// copy.
void BossBehaviour::WarmPool() {
    const Projectile* bomb = _rage._projectile.Get();
    if (!bomb) return;
    // A salvo's bombs are all in the air or burning at once at worst; they are back in the pool
    // long before the next rage.
    Explosible::WarmPool(GetWorld(), *bomb->GetGameObject(), _rage._projectilesCount);
}

void BossBehaviour::ProcessDamage() {
    const Health* health = _health.Get();
    if (health) OnDamaged(GetWorld()).Invoke(health->HP(), health->TotalHP());
}

// Once the state has changed, a heavy attack that ends later finds the boss out of Rage and does
// not send it back to Patrol.
void BossBehaviour::SetDeath() {
    _stateMachine.SetState<Death>();
    if (FeedbackPlayer* player = _onDeathPlayer.Get()) player->Play();
}

void BossBehaviour::SetMaxSpeed(float speed) {
    if (NavPathAgent* agent = _agent.Get()) agent->SetMaxSpeed(speed);
}

void BossBehaviour::SetDestination(const glm::vec3& point) {
    if (NavPathAgent* agent = _agent.Get()) agent->SetDestination(point);
}

void BossBehaviour::GoToRandomWayPoint() {
    if (possibleTargets.empty()) {
        // Patrol asks again on each frame in which the path is at its end, so the warning is given
        // once.
        if (!_warnedNoWayPoints)
            Log::Warning("{}: component BossBehaviour: no way points (_possibleTargets); the boss stays where it is",
                         SettingWhere(*this));
        _warnedNoWayPoints = true;
        return;
    }
    // The draw may land on the point just reached, or on an empty reference, which leaves the
    // destination as it was.
    const auto pick = static_cast<size_t>(GetRandom().Range(0, static_cast<int>(possibleTargets.size())));
    if (Transform* target = possibleTargets[pick].Get()) SetDestination(target->Position());
}

float BossBehaviour::BodySpeed() const {
    // A kinematic body carried by the path agent reports no velocity of its own: then the
    // agent's is the body's.
    const Rigidbody* body = _rb.Get();
    if (body && !body->IsKinematic()) return glm::length(body->Velocity());
    const NavPathAgent* agent = _agent.Get();
    return agent ? glm::length(agent->Velocity()) : 0.0f;
}

void BossBehaviour::PlayWalk() {
    AnimationPlayer* player = _animationPlayer.Get();
    if (player && _walkBlend) player->Play(*_walkBlend, FadeSeconds, FadeMode::FixedSpeed);
}

void BossBehaviour::TweenWalkBlend(Tween& tween, float value) {
    AnimationPlayer* player = _animationPlayer.Get();
    Tweens* tweens = GetWorld().Get<Tweens>();
    if (!player || !_walkBlend || !tweens) return;
    // Patrol calls this on each of its frames. Dropping the last tween leaves one driving the
    // parameter, and the new one sets out from the value reached so far.
    tween.Kill();
    // A local copy, so the lambdas hold the blend and not the boss.
    Blend1DState* blend = _walkBlend;
    tween = tweens->To(
        player, [blend] { return blend->Parameter(); }, [blend](float v) { blend->SetParameter(v); }, value,
        BlendSeconds);
}

// ---------------------------------------------------------------- Patrol

BossBehaviour::Patrol::Patrol(BossBehaviour* owner) : State(owner) {
    // The zone's world scale along x serves as the scan radius, so a scale of 20 reaches 20 units.
    // It is read once, when the state is built; Rage reads its own zone anew each time.
    if (const Transform* zone = owner->_visibleZone.Get()) zoneScale = zone->LossyScale().x;
}

void BossBehaviour::Patrol::OnEnter() {
    BossBehaviour* b = _initializer;
    b->PlayWalk();
    _walkTween.Kill();
    // The speed is drawn once per patrol; a scan that finds someone brings it down to _walkSpeed.
    b->SetMaxSpeed(b->GetRandom().Value() < FastPatrolChance ? b->_maxSpeed : b->_walkSpeed);
    b->GoToRandomWayPoint();
    scanDelay = ScanInterval;
    // Drawn anew on each entry. A rage that finds no target comes straight back here, so the next
    // attempt waits out a full delay again.
    rageDelay = b->GetRandom().Range(MinRageDelay, MaxRageDelay);
}

void BossBehaviour::Patrol::OnRun() {
    BossBehaviour* b = _initializer;
    const float dt = b->GetClock().DeltaTime();
    if (const NavPathAgent* agent = b->_agent.Get(); agent && agent->ReachedEndOfPath()) b->GoToRandomWayPoint();

    rageDelay -= dt;
    // The rest of this frame's patrol still runs after the switch, on this state's data.
    if (rageDelay < 0.0f) b->_stateMachine.SetState<Rage>();

    // A target that has crossed to the other side is let go by its gun.
    if (const Health* left = leftTarget.Get(); left && b->Side(left->GetTransform()->Position()) < 0.0f)
        if (AIAimGun* gun = b->_gunLeft.Get()) gun->ClearTargetStart();
    // The mirror of the left gun's test. A side of exactly 0 lets neither gun go.
    if (const Health* right = rightTarget.Get(); right && b->Side(right->GetTransform()->Position()) > 0.0f)
        if (AIAimGun* gun = b->_gunRight.Get()) gun->ClearTargetStart();

    scanDelay -= dt;
    if (scanDelay <= 0.0f) Scan();

    // The parameter is the share of top speed: 2 with a top speed of 4 gives 0.5. OnCreate keeps
    // the divisor at 0.01 or more.
    b->TweenWalkBlend(_walkTween, b->BodySpeed() / b->_maxSpeed);
}

void BossBehaviour::Patrol::Scan() {
    BossBehaviour* b = _initializer;
    // Set before the early returns, so a scan that finds nothing also waits the full interval.
    scanDelay = ScanInterval;
    visibleTargetsNum = 0;
    const Transform* zone = b->_visibleZone.Get();
    if (!zone) return;
    const int found =
        Physics(b->GetWorld()).OverlapSphereNonAlloc(zone->Position(), zoneScale, _shapes, b->_visibleMask);
    for (int i = 0; i < found; ++i) {
        // The query returns colliders, and one character may have several; they lead up to the
        // same Health, which the loop below lists once.
        Health* health = _shapes[static_cast<size_t>(i)]->GetComponentInParent<Health>();
        // The boss's own body may lie on a scanned layer; it never aims at itself.
        if (!health || health == b->_health.Get()) continue;
        bool listed = false;
        for (int k = 0; k < visibleTargetsNum && !listed; ++k)
            listed = visibleTargets[static_cast<size_t>(k)].Get() == health;
        // Each shape can add one entry, so visibleTargets must be at least as long as _shapes.
        if (!listed) visibleTargets[static_cast<size_t>(visibleTargetsNum++)] = health;
    }
    // Entries left from a longer earlier scan are emptied.
    for (size_t k = static_cast<size_t>(visibleTargetsNum); k < visibleTargets.size(); ++k) visibleTargets[k].Reset();
    // With nobody in range the speed and the earlier left and right targets stay as they are.
    if (visibleTargetsNum == 0) return;

    b->SetMaxSpeed(b->_walkSpeed);
    leftTarget.Reset();
    rightTarget.Reset();
    // Takes the first fitting target for each side in scan order, not the nearest. Sides of 3, 1
    // and -2 give the first to the left gun and the third to the right; the second is passed over.
    for (int k = 0; k < visibleTargetsNum && (!leftTarget || !rightTarget); ++k) {
        Health* target = visibleTargets[static_cast<size_t>(k)].Get();
        if (!target || target->isStunned) continue;
        const float side = b->Side(target->GetTransform()->Position());
        if (side > 0.0f && !leftTarget) leftTarget = target;
        else if (side < 0.0f && !rightTarget) rightTarget = target;
    }
    // With a target on both sides, the right one decides where the boss walks; the left one does
    // so when it is alone. A missing gun stops the aiming but not the walk.
    if (Health* right = rightTarget.Get()) {
        Transform* centre = right->Center();
        if (AIAimGun* gun = b->_gunRight.Get()) gun->SetTarget(centre);
        b->SetDestination(centre->Position());
    }
    if (Health* left = leftTarget.Get()) {
        Transform* centre = left->Center();
        if (AIAimGun* gun = b->_gunLeft.Get()) gun->SetTarget(centre);
        if (!rightTarget) b->SetDestination(centre->Position());
    }
}

// ---------------------------------------------------------------- Rage

void BossBehaviour::Rage::Setup(BossBehaviour* owner) { _initializer = owner; }

// Looks for targets before anything is played or thrown, so a rage without one ends unseen.
// Otherwise the boss turns to a random target, stops, and throws its salvo while the attack clip
// or a timer decides when Patrol resumes.
void BossBehaviour::Rage::OnEnter() {
    BossBehaviour* b = _initializer;
    AnimationPlayer* player = b->_animationPlayer.Get();
    // Made at the first rage and kept for later ones. It stays null without a player or a clip,
    // and the timer then ends the rage.
    if (!_heavyAttackState && player && b->_heavyAttack.clip)
        _heavyAttackState = &player->CreateClipState(b->_heavyAttack.clip);

    _candidatesNum = 0;
    if (const Transform* zone = _rageZone.Get()) {
        const int found = Physics(b->GetWorld())
                              .OverlapSphereNonAlloc(zone->Position(), zone->LossyScale().x, _shapes, b->_visibleMask);
        for (int i = 0; i < found; ++i) {
            // Candidates are not checked for repeats: a target found by three colliders is three
            // times as likely to be drawn as one found by a single collider. _candidates therefore
            // needs room for as many entries as _shapes.
            Health* health = _shapes[static_cast<size_t>(i)]->GetComponentInParent<Health>();
            if (health && health != b->_health.Get())
                _candidates[static_cast<size_t>(_candidatesNum++)] = health->Center()->Position();
        }
    }
    if (_candidatesNum == 0) {
        b->_stateMachine.SetState<Patrol>();
        return;
    }

    // A position, not a reference: the boss turns to where the target stood when the rage began
    // and does not follow it.
    const glm::vec3 target = _candidates[static_cast<size_t>(b->GetRandom().Range(0, _candidatesNum))];
    Transform* self = b->GetTransform();
    const glm::vec3 towards = target - self->Position();
    const float distance = glm::length(towards);
    // Right on top of it there is no direction to look along: the boss keeps its facing.
    if (distance > 1e-5f)
        if (Tweens* tweens = b->GetWorld().Get<Tweens>())
            tweens->Rotate(self, Math::LookRotation(towards / distance, glm::vec3(0, 1, 0)), TurnSeconds);

    if (FeedbackPlayer* rage = _ragePlayer.Get()) rage->Play();
    // Either branch must lead to Exit, or the boss would stay in Rage. With a delay of 1, an
    // interval of 0.2 and 10 bombs, the timer runs for 3 seconds.
    if (player && _heavyAttackState) {
        player->Play(*_heavyAttackState, FadeSeconds, FadeMode::FixedSpeed);
        _heavyAttackState->SetSpeed(b->_heavyAttack.speed);
        // A negative startTime leaves the clip at the time Play gave it.
        if (b->_heavyAttack.startTime >= 0.0f) _heavyAttackState->SetNormalizedTime(b->_heavyAttack.startTime);
        _heavyAttackState->SetOnEnd([this] { Exit(); });
    } else {
        // Nothing to wait for: the rage is over once its salvo is on its way.
        b->Invoke([this] { Exit(); }, _castDelay + _castInterval * static_cast<float>(_projectilesCount));
    }
    // Zero holds the boss in place; Patrol sets a walking speed again when it is entered.
    b->SetMaxSpeed(0.0f);
    // The salvo is a routine of the boss, apart from the state, so a clip shorter than the salvo
    // does not cut it off.
    b->StartRoutine(b->Attack(this));
}

void BossBehaviour::Rage::Exit() {
    // A boss that died during its heavy attack stays dead.
    if (!_initializer->_stateMachine.IsIn<Rage>()) return;
    Log::Debug("Exit rage");
    _initializer->_stateMachine.SetState<Patrol>();
}

Routine BossBehaviour::Attack(Rage* rage) {
    // Read before the first wait, so a salvo keeps the size and pace it started with.
    const float interval = rage->_castInterval;
    const int count = rage->_projectilesCount;
    // The first bomb leaves after the delay: with 1, 0.2 and 10 bombs they go from 1.0 to 2.8
    // seconds.
    co_await Wait(rage->_castDelay);
    for (int i = 0; i < count; ++i) {
        ThrowProjectile();
        co_await Wait(interval);
    }
}

void BossBehaviour::ThrowProjectile() {
    Rage* rage = SRage();
    Projectile* original = rage->_projectile.Get();
    if (!original || rage->_projectileSpawns.empty()) return;
    // Each bomb draws its own throw point; an empty one costs the salvo that bomb.
    const auto pick = static_cast<size_t>(GetRandom().Range(0, static_cast<int>(rage->_projectileSpawns.size())));
    const Transform* spawn = rage->_projectileSpawns[pick].Get();
    if (!spawn) return;
    // From the pool: a bomb that has gone off comes back to it a second later, so a salvo
    // reuses the last one's bombs instead of building new ones.
    ObjectPool* pool = GetWorld().Get<ObjectPool>();
    Projectile* copy = pool ? pool->Spawn(*original, spawn->Position(), spawn->Rotation())
                            : Instantiate(*original, spawn->Position(), spawn->Rotation());
    if (!copy) return;
    copy->GetGameObject()->SetActive(true);
    // A template kept in the scene stays hidden.
    original->GetGameObject()->SetActive(false);
    ++_thrown;
    const glm::vec2 force = rage->_throwForce;
    // Spreads the speed evenly over the range: (5, 10) with a draw of 0.5 gives 7.5.
    const float speed = force.x + (force.y - force.x) * GetRandom().Value();
    if (Rigidbody* body = copy->Body()) {
        // Has to come before the velocity, as a kinematic body is not moved by one. A template can
        // thus be kept kinematic, with its collider off, until the throw.
        body->SetIsKinematic(false);
        body->SetVelocity(spawn->Forward() * speed);
    }
    if (Collider* shape = copy->GetCollider()) shape->SetEnabled(true);
    if (Explosible* explosive = copy->GetExplosible()) explosive->ExplodeWithDelay();
}

// ---------------------------------------------------------------- Death

void BossBehaviour::Death::OnEnter() {
    BossBehaviour* b = _initializer;
    // An even choice between the two death clips; the same index picks the cached state.
    const int which = b->GetRandom().Value() > 0.5f ? 0 : 1;
    const ClipTransition& clip = which == 0 ? b->_death1 : b->_death2;
    AnimationPlayer* player = b->_animationPlayer.Get();
    if (player && clip.clip) {
        // A reference to the slot, so a state made here is found again the next time.
        ClipState*& state = b->_deathStates[which];
        if (!state) state = &player->CreateClipState(clip.clip);
        player->Play(*state, FadeSeconds, FadeMode::FixedSpeed);
        state->SetSpeed(clip.speed);
    }
    // Outside the check above, so a boss without a death clip stops walking too.
    b->SetMaxSpeed(0.0f);
}
