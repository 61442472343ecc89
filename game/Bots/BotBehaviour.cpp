/*
 * Ties the parts of a bot together: state decisions, barrier contacts, damage and boss events come
 * in, and movement, facing, animation, aggression and ragdoll are driven from them. Creation finds
 * the parts, enabling subscribes to their events, and each frame of an active bot turns its
 * current state into a speed, a heading and an animator value. A fall clears the active flag and
 * detaches the skeleton, which the object then follows, until a delayed stand-up puts everything
 * back. Death rules the stand-up out and starts a routine that ends by destroying the object,
 * earlier if the corpse is told to fade.
 */
#include "game/Bots/BotBehaviour.h"

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Humanoid.h"
#include "engine/core/SettingCheck.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/Bots/BotAggression.h"
#include "game/Bots/BotAudio.h"
#include "game/Bots/BotBarrierChecker.h"
#include "game/Bots/BotHealth.h"
#include "game/Bots/BotHitRigidbody.h"
#include "game/Bots/BotMovement.h"
#include "game/Bots/BotRagdoll.h"
#include "game/Bots/BotRagdollPart.h"
#include "game/Bots/BotRotation.h"
#include "game/Bots/RagdollBudget.h"
#include "game/bosses/BossActivator.h"
#include "game/bosses/BossCenter.h"
#include "game/player/CharacterCenter.h"
#include "game/player/CharacterPuppet.h"

namespace Bots {
namespace {
// Held per World through Local, so listeners in one World hear nothing of the bots in another.
struct BotEvents {
    Engine::Event<> onCreated;
    Engine::Event<> onDestroyed;
};

using State = BotStates::States;
}  // namespace

SANDBOX_DESCRIBE(BotBehaviour) {
    t.Field("_legsBarrierCheck", &BotBehaviour::_legsBarrierCheck)
        .Field("_torsoBarrierCheck", &BotBehaviour::_torsoBarrierCheck)
        .Field("_armatureCenter", &BotBehaviour::_armatureCenter)
        .Field("_rootBone", &BotBehaviour::_rootBone)
        .Field("_hitRigidbody", &BotBehaviour::_hitRigidbody)
        .Field("_botAudio", &BotBehaviour::_botAudio)
        .Field("_onDestroyPlayer", &BotBehaviour::_onDestroyPlayer)
        .Method("Deactivate", &BotBehaviour::Deactivate)
        .Method("SetToPreview", &BotBehaviour::SetToPreview)
        .Method("DeactivateWithRagdoll", &BotBehaviour::DeactivateWithRagdoll)
        .Method("DeactivateWithRagdollTime", &BotBehaviour::DeactivateWithRagdollTime)
        .Method("ReturnFromRagdoll", &BotBehaviour::ReturnFromRagdoll)
        .Method("AgressToBoss", &BotBehaviour::AgressToBoss)
        .Method("SetNeutral", &BotBehaviour::SetNeutral);
}

BotStates* BotBehaviour::States() const { return _states.Get(); }
BotMovement* BotBehaviour::Movement() const { return _movement.Get(); }
BotAggression* BotBehaviour::Aggression() const { return _aggression.Get(); }
BotRagdoll* BotBehaviour::Ragdoll() const { return _ragdoll.Get(); }
BotHealth* BotBehaviour::GetHealth() const { return _botHealth.Get(); }
Engine::AnimatorController* BotBehaviour::Animator() const { return _animator.Get(); }
BotHitRigidbody* BotBehaviour::HitRigidbody() const { return _hitRigidbody.Get(); }

Engine::Event<>& BotBehaviour::OnCreated(Engine::World& world) { return world.Local<BotEvents>().onCreated; }
Engine::Event<>& BotBehaviour::OnDestroyed(Engine::World& world) { return world.Local<BotEvents>().onDestroyed; }

// ------------------------------------------------------------------------------ creation

void BotBehaviour::OnCreate() { FindComponents(); }

void BotBehaviour::FindComponents() {
    _animator = GetComponent<Engine::AnimatorController>();
    if (!_animator) _animator = GetGameObject()->GetComponentInChildren<Engine::AnimatorController>(true);
    _states = GetComponent<BotStates>();
    _movement = GetComponent<BotMovement>();
    _rotation = GetComponent<BotRotation>();
    _aggression = GetComponent<BotAggression>();
    _ragdoll = GetComponent<BotRagdoll>();
    _botHealth = GetComponent<BotHealth>();
    if (CharacterPuppet* player = GetWorld().FindObjectOfType<CharacterPuppet>()) _lookTarget = player->GetTransform();

    // The skeleton is built by the model's Humanoid when the bot is made, after the template's
    // references were resolved: a template cannot point at its bones, so they are found here.
    if (!_rootBone || !_armatureCenter) {
        if (auto* humanoid = GetComponentInChildren<Engine::Humanoid>(true)) {
            humanoid->EnsureBuilt();
            // The hips come first because the armature centre is taken as their parent. This has
            // to be read while the skeleton is still whole: a fall detaches the root bone, and its
            // parent would then be lost.
            if (!_rootBone) _rootBone = humanoid->Bone(Engine::HumanBone::Hips);
            if (!_armatureCenter && _rootBone) _armatureCenter = _rootBone->Parent();
        }
    }

    // A bot with a piece missing still runs: what needs the piece is skipped, and the template
    // is named so it can be mended.
    const std::string where = Engine::SettingWhere(*this) + ": component BotBehaviour";
    auto missingField = [&](bool missing, const char* field, const char* effect) {
        if (missing) Engine::Log::Warning("{}: field {} is not set; {}", where, field, effect);
    };
    missingField(!_legsBarrierCheck, "_legsBarrierCheck", "the bot never jumps or turns at barriers");
    missingField(!_torsoBarrierCheck, "_torsoBarrierCheck", "the bot jumps at every barrier and never turns at one");
    missingField(!_rootBone, "_rootBone", "the bot cannot fall as a ragdoll");
    missingField(!_armatureCenter, "_armatureCenter", "the skeleton is never put back under the bot");
    missingField(!_botAudio, "_botAudio", "the bot makes no step sounds");
    auto missingComponent = [&](bool missing, const char* type, const char* effect) {
        if (missing) Engine::Log::Warning("{}: no {} on this object; {}", where, type, effect);
    };
    missingComponent(!_animator, "AnimatorController (here or below)", "the bot does not animate");
    missingComponent(!_states, "BotStates", "the bot makes no decisions and stands");
    missingComponent(!_movement, "BotMovement", "the bot stands");
    missingComponent(!_rotation, "BotRotation", "the bot never turns");
    missingComponent(!_aggression, "BotAggression", "the bot never fights back");
    missingComponent(!_botHealth, "BotHealth", "the bot cannot be hurt");
}

Engine::Transform* BotBehaviour::LookTarget() {
    // A bot made before the player (a level that lists the player after its bots) looks once
    // more when it first needs the player.
    if (!_lookTarget && !_lookedForPlayer) {
        // Set before the search and never cleared, so a level without a player costs one more
        // search and one warning per bot, not one on each frame that Act asks for the player.
        _lookedForPlayer = true;
        if (CharacterPuppet* player = GetWorld().FindObjectOfType<CharacterPuppet>())
            _lookTarget = player->GetTransform();
        else
            Engine::Log::Warning(
                "{}: component BotBehaviour: the level has no CharacterPuppet; the bot ignores the player",
                Engine::SettingWhere(*this));
    }
    return _lookTarget.Get();
}

// ------------------------------------------------------------------------------ subscriptions

template <class E, class H>
void BotBehaviour::Listen(E& event, Engine::Object* owner, H handler) {
    // The undo is stored beside the subscription, so whatever is added through Listen is also
    // removed by OnDisable. The closure keeps the event by reference and may touch it only while
    // the event still exists.
    const Engine::SubscriptionId id = event.Add(this, std::move(handler));
    // A component's event dies with its component; the World's events outlive every bot.
    _unsubscribe.emplace_back([&event, id, ownerRef = Engine::Ref<Engine::Object>(owner), owned = owner != nullptr] {
        // An empty reference alone is ambiguous: it is what a World event has from the start and
        // what a destroyed component leaves behind. `owned` tells them apart, so the first is
        // still removed and the second is left alone.
        if (!owned || ownerRef) event.Remove(id);
    });
}

void BotBehaviour::OnEnable() { Subscribe(); }

void BotBehaviour::Subscribe() {
    // Uses the parts found in OnCreate and passes over those that are missing. Each enabling
    // builds the whole set anew, since OnDisable has emptied it.
    Engine::World& world = GetWorld();
    if (BotStates* states = _states.Get())
        Listen(states->OnDecisionChanged, states, [this](State state) { DecisionChanged(state); });
    if (BotMovement* movement = _movement.Get()) Listen(movement->OnJump, movement, [this] { Jumped(); });
    if (BotHealth* health = _botHealth.Get()) {
        // Fall first, then count down to the removal.
        Listen(health->OnDeath, health, [this] { DeactivateWithRagdoll(); });
        Listen(health->OnDeath, health, [this] { DestroyBot(); });
        Listen(health->OnDamagedSource, health, [this](DamageSource source) { ApplyAggression(source); });
    }
    // Both volumes lead to the same delayed decision; which of them was touched is read from their
    // flags only when that decision is made.
    for (BotBarrierChecker* volume : {_legsBarrierCheck.Get(), _torsoBarrierCheck.Get()})
        if (volume) Listen(volume->OnContacted, volume, [this] { ScheduleContactDecision(); });
    if (BotBarrierChecker* torso = _torsoBarrierCheck.Get())
        Listen(torso->OnCharacterContacted, torso, [this] { CharacterContacted(); });
    Listen(BossActivator::OnBossReleased(world), nullptr, [this] { AgressToBoss(); });
    Listen(BossActivator::OnBossDeath(world), nullptr, [this] { SetNeutral(); });
    if (BotRagdoll* ragdoll = _ragdoll.Get()) {
        Listen(ragdoll->OnInitialized, ragdoll, [this] { RagdollInitialized(); });
        // The ragdoll and its separate parts both report grabs, and both end in ReturnFromRagdoll.
        Listen(ragdoll->OnGrabbed, ragdoll, [this](bool flag) { ReturnFromRagdoll(flag); });
        // A ragdoll that gathered its parts before this bot was enabled will not say so again.
        if (!ragdoll->RagdollParts().empty()) SubscribeRagdollParts();
    }
}

void BotBehaviour::OnDisable() {
    for (auto& undo : _unsubscribe) undo();
    _unsubscribe.clear();
    // Part subscriptions have their own list because they can be renewed alone, when the ragdoll
    // gathers its parts while the bot is already enabled.
    UnsubscribeRagdollParts();
    // Raised whenever the bot is disabled, so listeners also hear it for a bot that is only
    // switched off.
    OnDestroyed(GetWorld()).Invoke();
}

void BotBehaviour::RagdollInitialized() { SubscribeRagdollParts(); }

void BotBehaviour::SubscribeRagdollParts() {
    // Cleared first so that a second call, from enabling and then from OnInitialized, does not
    // leave a part subscribed twice and one release handled twice.
    UnsubscribeRagdollParts();
    BotRagdoll* ragdoll = _ragdoll.Get();
    if (!ragdoll) return;
    for (const Engine::Ref<BotRagdollPart>& part : ragdoll->RagdollParts())
        if (BotRagdollPart* p = part.Get())
            _partSubscriptions.emplace_back(part,
                                            p->OnGrabbed.Add(this, [this](bool flag) { ReturnFromRagdoll(flag); }));
}

void BotBehaviour::UnsubscribeRagdollParts() {
    for (auto& [part, id] : _partSubscriptions)
        if (BotRagdollPart* p = part.Get()) p->OnGrabbed.Remove(id);
    _partSubscriptions.clear();
}

void BotBehaviour::OnStart() {
    OnCreated(GetWorld()).Invoke();
    // A bot that appears while a boss is loose joins the fight.
    const auto* activator = BossActivator::Find(GetWorld());
    // The centre is checked here as well: without one, ApplyAggression would find nothing to
    // attack and use up the bot's single warning about it.
    if (activator && activator->IsBossReleased() && BossCenter::Find(GetWorld())) AgressToBoss();
}

void BotBehaviour::OnDestroy() {
    // DestroyBot entered this bot as a corpse; whichever way the object is destroyed, the budget
    // must not go on counting it.
    if (_isDeath) RagdollBudget::Of(GetWorld()).RemoveCorpse(*this);
    Engine::Transform* bone = _rootBone.Get();
    // After a fall the root bone hangs under nothing, so destroying the bot would leave its
    // skeleton in the level. A bone that is back under the bot goes with it and needs no call of
    // its own.
    if (bone && !bone->IsChildOf(*GetTransform())) Engine::Destroy(bone->GetGameObject());
}

// ------------------------------------------------------------------------------ frame update

void BotBehaviour::OnUpdate() {
    if (!_isActive) {
        // A deactivated preview bot stays where it was put and does not follow its skeleton.
        if (_isPreview) return;
        // The loose ragdoll is what moves now; the object (and what hangs on it) goes with it.
        // The agent is off, so nothing pulls it back.
        if (!_removing && _rootBone)
            GetTransform()->SetPosition(_rootBone->Position() - Engine::Math::Up * RagdollFollowDrop);
        return;
    }
    const float dt = GetClock().DeltaTime();
    if (Engine::AnimatorController* animator = _animator.Get()) {
        const float m = animator->GetFloat("Movement");
        // Closes a share of the remaining gap each frame. With a share of 0.1, a value going from
        // 0 to 1 reads 0.1, then 0.19. The clamp makes a very long frame land on the target
        // instead of shooting past it.
        animator->SetFloat("Movement", m + (_movementValue - m) * Engine::Math::Clamp01(dt * MovementEaseRate));
    }
    Act(dt);
}

void BotBehaviour::Act(float /*dt*/) {
    BotStates* states = _states.Get();
    // Without BotStates nothing below runs, so speed and facing stay as they were.
    if (!states) return;
    BotMovement* movement = _movement.Get();
    const glm::vec3 position = GetTransform()->Position();
    // The animator's target and the agent's speed are changed together, so that the legs match the
    // ground covered: 0 stands, 0.5 walks and 1 runs.
    auto stand = [&] {
        _movementValue = 0.0f;
        SetAgentSpeed(0.0f);
    };
    auto walk = [&](float value, float speed) {
        _movementValue = value;
        SetAgentSpeed(speed);
    };

    switch (states->CurrentState()) {
        case State::Idle: stand(); break;
        case State::Walk:
        case State::Run: {
            const bool run = states->CurrentState() == State::Run;
            walk(run ? 1.0f : 0.5f, run ? RunSpeed : WalkSpeed);
            if (movement) movement->Move();
            // Asked for on every frame; the cooldown inside BotAudio decides which of these calls
            // is heard.
            if (BotAudio* audio = _botAudio.Get()) audio->PlayStepClip(run ? RunStepCooldown : WalkStepCooldown);
            // The agent steers the object but leaves its facing alone: face the way it walks.
            if (const Engine::NavMeshAgent* agent = movement ? movement->Agent() : nullptr)
                TurnTowards(position + agent->Velocity());
            break;
        }
        case State::LookAtPlayer:
            stand();
            if (Engine::Transform* player = LookTarget()) TurnTowards(player->Position());
            break;
        case State::FollowPlayer: {
            Engine::Transform* player = LookTarget();
            // Within FollowDistance, or with no player at all, the bot stands. The turn below is
            // outside this choice, so a bot that has caught up still keeps its face to the player.
            if (player && glm::distance(position, player->Position()) > FollowDistance) {
                walk(0.5f, WalkSpeed);
                if (movement) movement->MoveTo(*player);
            } else {
                stand();
            }
            if (player) TurnTowards(player->Position());
            break;
        }
        case State::Aggressive: {
            BotAggression* aggression = _aggression.Get();
            Engine::Transform* target = aggression ? aggression->Target() : nullptr;
            if (!target) {
                // Whoever it fought is gone from the level: back to its own business.
                stand();
                SetShootPosition(false);
                states->Restart();
                break;
            }
            // An aim once begun is finished on the spot. If the target runs out of range 0.3 s
            // into the aim, InShootingPosition is still true, so the bot keeps aiming, holds and
            // fires; after the shot it is false, and the next frame takes up the chase. Testing
            // the distance alone would have the bot run with a shot half prepared.
            if (glm::distance(position, target->Position()) > ShootDistance && !aggression->InShootingPosition()) {
                walk(1.0f, RunSpeed);
                if (movement) movement->MoveTo(*target);
                SetShootPosition(false);
            } else {
                stand();
                // Has to be called on each frame of the stand, because the aiming time grows by
                // one frame per call.
                aggression->PrepareToShoot();
                SetShootPosition(true);
            }
            TurnTowards(target->Position());
            break;
        }
    }
}

void BotBehaviour::SetAgentSpeed(float speed) {
    if (BotMovement* movement = _movement.Get()) movement->SetSpeed(speed);
}

void BotBehaviour::SetShootPosition(bool value) {
    if (Engine::AnimatorController* animator = _animator.Get()) animator->SetBool("ShootPosition", value);
}

void BotBehaviour::TurnTowards(const glm::vec3& point) {
    glm::vec3 direction = point - GetTransform()->Position();
    // The height difference is dropped, so a target on a roof turns the bot towards it without
    // tilting it back.
    direction.y = 0.0f;
    if (BotRotation* rotation = _rotation.Get()) rotation->Rotate(direction);
}

// ------------------------------------------------------------------------------ decisions and contacts

void BotBehaviour::DecisionChanged(BotStates::States state) {
    // Decisions can still arrive while the bot lies as a ragdoll; they must not steer it.
    if (!_isActive) return;
    // Only Walk and Run wander and need a new direction. The other states stand still or go to a
    // target that Act hands over each frame.
    if (state != State::Walk && state != State::Run) return;
    if (BotMovement* movement = _movement.Get()) movement->ChangeDirection();
}

void BotBehaviour::Jumped() {
    if (Engine::AnimatorController* animator = _animator.Get()) animator->SetTrigger("Jump");
}

// Every contact schedules its own look, so a second barrier met meanwhile is judged too.
void BotBehaviour::ScheduleContactDecision() {
    // The delay lets both volumes report before either is judged: a tall barrier that meets the
    // legs a moment before the torso is then seen as touching both.
    Invoke([this] { MakeDecisionAfterContact(); }, ContactDecisionDelay);
}

void BotBehaviour::MakeDecisionAfterContact() {
    if (!_isActive) return;
    const BotBarrierChecker* legs = _legsBarrierCheck.Get();
    // The legs decide whether anything happens at all: a barrier that has left them by now, or
    // that touches only the torso, is ignored.
    if (!legs || !legs->IsContactedBarrier()) return;
    BotMovement* movement = _movement.Get();
    if (!movement) return;
    const BotBarrierChecker* torso = _torsoBarrierCheck.Get();
    // Legs and torso both blocked means too tall to jump, so the bot turns back; legs alone means
    // a jump. A missing torso volume counts as not blocked.
    if (torso && torso->IsContactedBarrier()) movement->ReverseDirection();
    else movement->Jump();
}

void BotBehaviour::CharacterContacted() {
    if (BotMovement* movement = _movement.Get()) movement->ReverseDirection();
}

// ------------------------------------------------------------------------------ aggression

void BotBehaviour::ApplyAggression(DamageSource source) {
    BotAggression* aggression = _aggression.Get();
    // Damage without a source hurts but provokes no one, which is how bots shoot each other
    // without starting a feud.
    if (!aggression || source == DamageSource::None) return;
    Engine::Component* center = nullptr;
    if (source == DamageSource::Player) center = CharacterCenter::Find(GetWorld());
    else if (source == DamageSource::Boss) center = BossCenter::Find(GetWorld());
    if (!center) {
        if (!_warnedNoCenter)
            Engine::Log::Warning("{}: component BotBehaviour: the level has no {} to turn on; the bot stays calm",
                                 Engine::SettingWhere(*this),
                                 source == DamageSource::Player ? "CharacterCenter" : "BossCenter");
        // One flag serves both sources, so a bot warns once in all, whichever centre was missing
        // first. Its earlier target, if it had one, stays.
        _warnedNoCenter = true;
        return;
    }
    // The latest source wins: a bot busy with the boss turns on the player once the player hits
    // it.
    aggression->SetTarget(center->GetTransform());
}

void BotBehaviour::AgressToBoss() {
    // The boss is looked up when the delay ends, not now, so one that has gone by then is not
    // taken as a target.
    Invoke([this] { AgressToBossImmediate(); }, BossAggressionDelay);
}

void BotBehaviour::AgressToBossImmediate() { ApplyAggression(DamageSource::Boss); }

void BotBehaviour::SetNeutral() {
    // Resets the state and the pose but leaves the target in BotAggression, where Act reads it
    // only in the Aggressive state. As each enabled bot listens for the boss's death, those
    // fighting the player are calmed too.
    if (BotStates* states = _states.Get()) states->Restart();
    SetShootPosition(false);
}

// ------------------------------------------------------------------------------ ragdoll, stand-up, death

void BotBehaviour::Deactivate() {
    // Stops Act, new directions and contact decisions at once. Calls already scheduled with Invoke
    // still come due, which is why they test this flag themselves.
    _isActive = false;
    if (BotMovement* movement = _movement.Get()) movement->Deactivate();
    if (BotBarrierChecker* legs = _legsBarrierCheck.Get()) legs->Deactivate();
    if (BotBarrierChecker* torso = _torsoBarrierCheck.Get()) torso->Deactivate();
    if (BotHitRigidbody* bump = _hitRigidbody.Get()) bump->Deactivate();
}

// Has an effect only once the bot is deactivated; an active preview bot still acts on its state.
void BotBehaviour::SetToPreview() { _isPreview = true; }

void BotBehaviour::DeactivateWithRagdoll() {
    // Detached with its place in the world kept. OnUpdate moves the bot to the bone from now on,
    // and a bone still under the bot would be carried along by that move.
    if (Engine::Transform* bone = _rootBone.Get()) bone->SetParent(nullptr, true);
    Deactivate();
    // Switched off before the ragdoll starts, or the animation would go on posing the bones that
    // physics is to move.
    if (Engine::AnimatorController* animator = _animator.Get()) animator->SetEnabled(false);
    if (BotRagdoll* ragdoll = _ragdoll.Get()) ragdoll->StartRagdoll();
}

void BotBehaviour::DeactivateWithRagdollTime(float time) {
    DeactivateWithRagdoll();
    // A dead bot may be thrown about again, but no stand-up is scheduled for it.
    if (!_isDeath) Invoke([this] { ReturnDelayed(); }, time);
}

void BotBehaviour::ReturnFromRagdoll(bool flag) {
    // True reports a grab and false a release. Only the release schedules a stand-up, and a corpse
    // never gets one.
    if (_isDeath || flag) return;
    Invoke([this] { ReturnDelayed(); }, ReleaseStandUpDelay);
}

// Every stand-up scheduled stays scheduled: the first to come due stands the bot up, the later
// ones find it standing.
void BotBehaviour::ReturnDelayed() {
    // Undoes Deactivate and DeactivateWithRagdoll piece by piece, so anything newly switched off
    // there needs its counterpart below. Death is tested again because the bot may have died while
    // this call was waiting.
    if (_isActive || _isDeath) return;
    _isActive = true;
    if (BotMovement* movement = _movement.Get()) movement->Activate();
    Engine::Transform* bone = _rootBone.Get();
    if (bone && _armatureCenter) {
        bone->SetParent(_armatureCenter.Get(), true);
        // Clear of the ground the ragdoll lay on; the animation takes the skeleton over from here.
        bone->SetPosition(bone->Position() + Engine::Math::Up * StandUpLift);
    }
    if (BotBarrierChecker* legs = _legsBarrierCheck.Get()) legs->Activate();
    if (BotBarrierChecker* torso = _torsoBarrierCheck.Get()) torso->Activate();
    if (BotHitRigidbody* bump = _hitRigidbody.Get()) bump->Activate();
    if (Engine::AnimatorController* animator = _animator.Get()) {
        animator->SetEnabled(true);
        animator->SetTrigger("StandUp");
    }
    if (BotRagdoll* ragdoll = _ragdoll.Get()) ragdoll->DisableRagdoll();
}

void BotBehaviour::DestroyBot() {
    // Set first: FadeOut refuses a bot without it, and stand-ups still waiting are stopped by it.
    _isDeath = true;
    // The handle has to be stored before the budget hears of the corpse: if this one is sent away
    // at once, FadeOut needs it to stop the slow removal.
    _removal = StartRoutine(RemoveAfterDeath(false));
    // Last: a cap already full sends the oldest corpse away, which may be this one.
    RagdollBudget::Of(GetWorld()).AddCorpse(*this);
}

void BotBehaviour::FadeOut() {
    // Once a removal is past its wait or already fading, a further request changes nothing, so the
    // ending is not started over.
    if (!_isDeath || _leaving) return;
    // The waiting routine is stopped before its replacement starts, or both would run the ending
    // and play the effect twice.
    StopRoutine(_removal);
    _removal = StartRoutine(RemoveAfterDeath(true));
}

Engine::Routine BotBehaviour::RemoveAfterDeath(bool fade) {
    // Two ways into one ending: without a fade the corpse lies for RemoveDelay and can still be
    // cut short by FadeOut; with a fade it starts to dissolve without that wait.
    if (!fade) {
        co_await Engine::Wait(RemoveDelay);
        // From here on FadeOut is refused, as the ending below is under way.
        _leaving = true;
    } else {
        // Every renderer of the bot (its body and the gun in its hand) dissolves on its own copies
        // of its materials, so the other bots wearing the same ones stay whole.
        _leaving = true;
        // Shared ownership keeps the materials alive over the frames of the fade, even if a
        // renderer is destroyed meanwhile.
        std::vector<std::shared_ptr<Engine::Material>> materials;
        for (Engine::Renderer* renderer : GetComponentsInChildren<Engine::Renderer>())
            for (const auto& material : renderer->Materials()) {
                if (!material) continue;
                if (material->ShaderName() != "Dissolve") material->SetShader("Dissolve");
                materials.push_back(material);
            }
        for (float t = 0.0f; t < FadeSeconds; t += GetClock().DeltaTime()) {
            for (const auto& material : materials) material->SetFloat("_Dissolve", t / FadeSeconds);
            co_await Engine::NextFrame();
        }
        // The loop writes only values below 1: the frame that brings t to FadeSeconds or beyond
        // ends it before writing. The full value is therefore set here.
        for (const auto& material : materials) material->SetFloat("_Dissolve", 1.0f);
    }
    if (Engine::Transform* bone = _rootBone.Get(); bone && _armatureCenter) {
        // Back under the bot, the skeleton is destroyed together with the object. Where it cannot
        // be reattached, OnDestroy removes it separately.
        bone->SetParent(_armatureCenter.Get(), true);
        // Stops OnUpdate from placing the bot by its bone. With the bone under the bot again, each
        // such move would shift the bone too, and the pair could drift further every frame while
        // the effect plays.
        _removing = true;
    }
    if (Engine::FeedbackPlayer* player = _onDestroyPlayer.Get()) {
        player->Play();
        // The effect is meant to remove the bot; one that does not (no destroy step, or one
        // aimed elsewhere) still leaves no corpse behind once it has finished.
        co_await Engine::WaitWhile([this] {
            // Fetched anew at each check, since the player may be destroyed during the wait; its
            // absence ends the wait like a finished effect does.
            const Engine::FeedbackPlayer* p = _onDestroyPlayer.Get();
            return p && p->IsPlaying();
        });
    }
    Engine::Destroy(GetGameObject());
}

}  // namespace Bots
