/*
 * Connects a character's movement states to its animation player. Build prepares two blend mixers
 * and the foot IK once; Subscribe then listens to the states, and EnableStep waits for them if
 * they are not installed yet. From there the idle, run, hover and climb callbacks play on layer 0,
 * while jumps and the dig and hit actions play on layer 1 and carry on through clip-end handlers.
 * In the other direction, root motion callbacks call the character's StateRun, and IK callbacks
 * place the feet.
 */
#include "game/player/CharacterSkin.h"

#include <cmath>
#include "engine/core/Reflection.h"

#include "engine/anim/Blend1DState.h"
#include "engine/anim/ClipState.h"
#include "engine/anim/Humanoid.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Physics.h"
#include "game/foundation/FloatVariable.h"
#include "game/player/Character.h"
#include "game/player/CharacterStates.h"

SANDBOX_DESCRIBE(CharacterSkin) {
    t.Field("SkinId", &CharacterSkin::_skinId)
        .Field("_character", &CharacterSkin::_character)
        .Field("_animationPlayer", &CharacterSkin::_animationPlayer)
        .Field("_idleClipTransition", &CharacterSkin::_idleClipTransition)
        .Field("_walkClipTransition", &CharacterSkin::_walkClipTransition)
        .Field("_runClipTransition", &CharacterSkin::_runClipTransition)
        .Field("_hoverClipTransition", &CharacterSkin::_hoverClipTransition)
        .Field("_jumpStandClipTransition", &CharacterSkin::_jumpStandClipTransition)
        .Field("_jumpClipTransition", &CharacterSkin::_jumpClipTransition)
        .Field("_jumpEndClipTransition", &CharacterSkin::_jumpEndClipTransition)
        .Field("_digClipTransition", &CharacterSkin::_digClipTransition)
        .Field("_hitClipTransition", &CharacterSkin::_hitClipTransition)
        .Field("_climbUpClipTransition", &CharacterSkin::_climbUpClipTransition)
        .Field("_climbDownClipTransition", &CharacterSkin::_climbDownClipTransition)
        .Field("_topBodyMask", &CharacterSkin::_topBodyMask)
        .Field("_fullBodyMask", &CharacterSkin::_fullBodyMask)
        .Field("_RaycastOriginY", &CharacterSkin::_raycastOriginY)
        .Field("_RaycastEndY", &CharacterSkin::_raycastEndY)
        .Field("_ikVerticalOffset", &CharacterSkin::_ikVerticalOffset)
        .Field("_ikLayerMask", &CharacterSkin::_ikLayerMask)
        .Method("StopJumpAnimation", &CharacterSkin::StopJumpAnimation);
}

namespace {
// Returns null and leaves the layer alone when the transition has no clip, so callers test the
// result before hooking an end handler. The state may have played before, hence the speed is set
// on each start; a negative startTime leaves the playback time alone.
Engine::ClipState* PlayOn(Engine::AnimationLayer& layer, const Engine::ClipTransition& t, Engine::FadeMode mode) {
    if (!t.clip) return nullptr;
    Engine::ClipState& s = layer.GetOrCreateState(t.clip);
    layer.Play(s, t.fadeDuration, mode);
    s.SetSpeed(t.speed);
    if (t.startTime >= 0.0f) s.SetNormalizedTime(t.startTime);
    return &s;
}
}  // namespace

Character* CharacterSkin::GetCharacter() const { return _character.Get(); }

void CharacterSkin::OnCreate() { Build(); }

// Reached from both OnCreate and EnableStep, and _built lets the work happen once. Without a
// player the flag stays false, so a later call tries again.
void CharacterSkin::Build() {
    if (_built) return;
    if (!_animationPlayer) _animationPlayer = GetComponent<Engine::AnimationPlayer>();
    Engine::AnimationPlayer* player = _animationPlayer.Get();
    if (!player) {
        Engine::Log::Warning("{}: no _animationPlayer; the skin stands still", GetTransform()->Path());
        return;
    }
    _built = true;
    // The positions are on the scale of GetScaledSpeed, which the run callback feeds in: a value
    // of 0.65 lies midway between walk at 0.3 and run at 1.
    _runMixer = &player->CreateBlend1D();
    if (_idleClipTransition.clip) _runMixer->AddClip(_idleClipTransition.clip, 0.0f, false);
    if (_walkClipTransition.clip) _runMixer->AddClip(_walkClipTransition.clip, 0.3f);
    if (_runClipTransition.clip) _runMixer->AddClip(_runClipTransition.clip, 1.0f);
    _climbMixer = &player->CreateBlend1D();
    if (_climbDownClipTransition.clip) _climbMixer->AddClip(_climbDownClipTransition.clip, -1.0f);
    if (_climbUpClipTransition.clip) _climbMixer->AddClip(_climbUpClipTransition.clip, 1.0f);
    _leftFootWeight = player->FloatId("LeftFootIK");
    _rightFootWeight = player->FloatId("RightFootIK");
    player->Layer(0).SetIKPass(true);
    player->Layer(1);
    player->OnIKPass.Add(this, &CharacterSkin::FootIK);
    _digClip = _digClipTransition;
    _hitClip = _hitClipTransition;
}

void CharacterSkin::OnStart() {
    // The older melee weapons carried their own dig and hit clips; none exists any more, so the
    // skin's own are the ones in use.
    _digClip = _digClipTransition;
    _hitClip = _hitClipTransition;
}

// Called on each IK pass, so a humanoid that is missing now is simply looked for again on the next
// one.
void CharacterSkin::EnsureFeet() {
    if (_leftFoot && _rightFoot) return;
    Engine::AnimationPlayer* player = _animationPlayer.Get();
    Engine::Humanoid* humanoid = player ? player->GetHumanoid() : nullptr;
    if (!humanoid) return;
    _leftFoot = humanoid->Bone(Engine::HumanBone::LeftFoot);
    _rightFoot = humanoid->Bone(Engine::HumanBone::RightFoot);
}

void CharacterSkin::SetupCharacter(Character& character) {
    // Has to run while _character still names the old owner, since the handlers are removed
    // through it. Setting the same character again keeps its subscriptions.
    if (_character.Get() != &character) Unsubscribe();
    _character = &character;
    character.SetSkinT(GetGameObject());
    EnableStep();
}

void CharacterSkin::OnEnable() { EnableStep(); }

void CharacterSkin::EnableStep() {
    Build();
    Character* character = _character.Get();
    Engine::AnimationPlayer* player = _animationPlayer.Get();
    if (!character || !player) return;
    // The states can be installed after the skin is enabled. The flag keeps repeated enabling from
    // adding a second waiting handler.
    if (character->StatesInstalled()) Subscribe();
    else if (!_waitingForStates) {
        _waitingForStates = true;
        character->OnStatesInstalled.Add(this, [this] {
            _waitingForStates = false;
            Subscribe();
        });
    }
    if (_runMixer) player->Layer(0).Play(*_runMixer);
}

void CharacterSkin::Subscribe() {
    Character* c = _character.Get();
    Engine::AnimationPlayer* player = _animationPlayer.Get();
    // The state pointers are dereferenced below without a check, so installed states are a
    // precondition; _subscribed keeps a second call from doubling the handlers.
    if (!c || !player || _subscribed || !c->StatesInstalled()) return;
    _subscribed = true;
    IdleState& idle = *c->SIdle();
    Listen(idle.OnSetupAction, [this] {
        if (_runMixer) _animationPlayer->Layer(0).Play(*_runMixer);
    });
    Listen(idle.OnUpdateAction, [this] {
        // Closes 15% of the gap to idle per callback, from 1 to 0.85 and then 0.7225, so stopping
        // eases out instead of snapping.
        if (_runMixer) _runMixer->SetParameter(_runMixer->Parameter() + (0.0f - _runMixer->Parameter()) * 0.15f);
    });
    RunState& run = *c->SRun();
    Listen(run.OnSetupAction, [this] {
        if (_runMixer) _animationPlayer->Layer(0).Play(*_runMixer, _runClipTransition.fadeDuration);
    });
    Listen(run.OnUpdateAction, [this] {
        Character* owner = _character.Get();
        if (!_runMixer || !owner) return;
        _runMixer->SetParameter(owner->GetScaledSpeed());
        // Only a quarter of the modifier counts: 1 gives normal speed, 2 gives 1.25, and 0 still
        // plays at 0.75.
        _runMixer->SetSpeed(owner->SpeedModifierValue() * 0.25f + 0.75f);
    });
    Listen(c->SHover()->OnSetupAction,
           [this] { PlayOn(_animationPlayer->Layer(0), _hoverClipTransition, _hoverClipTransition.fadeMode); });
    JumpState& jump = *c->SJump();
    Listen(jump.OnSetupAction, [this] { Jump(); });
    Listen(jump.OnStopAction, [this] {
        _animationPlayer->Layer(1).StartFade(0.0f, 0.2f);
        Engine::Log::Debug("Animator EndJump");
    });
    ClimbState& climb = *c->SClimb();
    Listen(climb.OnSetupAction, [this] {
        if (_climbMixer) _animationPlayer->Layer(0).Play(*_climbMixer);
    });
    Listen(climb.OnUpdateAction, [this] {
        Character* owner = _character.Get();
        if (!_climbMixer || !owner) return;
        const float holder = owner->SClimb()->ClimbSpeedHolder();
        _climbMixer->SetParameter(holder);
        // The sign has already chosen between the up and down clips, so only the size sets the
        // pace: a holder of -0.5 plays at speed 1, and 0 freezes the pose.
        _climbMixer->SetSpeed(std::abs(2.0f * holder));
    });
    Listen(c->OnDig, [this] { Action(_digClip, _fullBodyMask); });
    Listen(c->OnHit, [this] { Action(_hitClip, _topBodyMask); });
    Listen(c->OnHitIdle, [this] { Action(_hitClip, _fullBodyMask); });
    // Has its own flag because this handler sits on the player, not on the character's events, and
    // so is not in _subscriptions.
    if (!_animationHooked) {
        player->OnRootMotion.Add(this, &CharacterSkin::RootMotion);
        _animationHooked = true;
    }
}

void CharacterSkin::Unsubscribe() {
    if (Engine::AnimationPlayer* player = _animationPlayer.Get(); player && _animationHooked)
        player->OnRootMotion.Remove(this, &CharacterSkin::RootMotion);
    _animationHooked = false;
    if (!_subscribed) return;
    _subscribed = false;
    // The character's events go with it: only a character still there is told.
    if (_character && _character->StatesInstalled())
        for (auto& [event, id] : _subscriptions) event->Remove(id);
    _subscriptions.clear();
}

// Stores the event's address with the id from Add, as Unsubscribe needs both to remove the
// handler.
void CharacterSkin::Listen(Engine::Event<>& event, Engine::Event<>::Handler handler) {
    _subscriptions.emplace_back(&event, event.Add(this, std::move(handler)));
}

void CharacterSkin::OnDisable() { Unsubscribe(); }

// FootIK stays hooked while the skin is disabled, because Build adds it only once; that is why it
// is removed here and not in Unsubscribe.
void CharacterSkin::OnDestroy() {
    Unsubscribe();
    if (Engine::AnimationPlayer* player = _animationPlayer.Get(); player && _built)
        player->OnIKPass.Remove(this, &CharacterSkin::FootIK);
}

void CharacterSkin::RootMotion(glm::vec3, glm::quat) {
    // The body moves by physics alone: the clips' own root motion is dropped.
    if (Character* c = _character.Get()) c->StateRun();
}

// Only the clip is used: the transition's fade, speed and start time are not applied. The next
// state to play on layer 0 takes over from it.
void CharacterSkin::PlayAnimation(const Engine::ClipTransition& clip) {
    if (!_animationPlayer || !clip.clip) return;
    _animationPlayer->Layer(0).Play(clip.clip);
    Engine::Log::Debug("Skin external animation played");
}

void CharacterSkin::StopJumpAnimation() {
    Character* c = _character.Get();
    if (!_animationPlayer || !c) return;
    Engine::AnimationLayer& layer = _animationPlayer->Layer(1);
    if (c->SpeedModifierValue() < 0.5f) layer.StartFade(0.0f, _jumpEndClipTransition.fadeDuration);
    else layer.Stop();
}

void CharacterSkin::Jump() {
    Character* c = _character.Get();
    if (!c || !_animationPlayer) return;
    Engine::AnimationLayer& layer = _animationPlayer->Layer(1);
    // The limit equals the walk clip's place in the run mixer, so anything slower than a walk
    // jumps from standing.
    const Engine::ClipTransition& clip = c->GetScaledSpeed() < 0.3f ? _jumpStandClipTransition : _jumpClipTransition;
    // An earlier hit may have left _topBodyMask on this layer, so each jump sets the mask again.
    layer.SetMask(_fullBodyMask);
    Engine::ClipState* state = PlayOn(layer, clip, Engine::FadeMode::FixedDuration);
    if (!state) return;
    _lastLayer1Clip = clip.clip.get();
    // The end clip follows on the same layer once the jump clip runs out; if it has no clip,
    // _lastLayer1Clip keeps naming the jump. The player is tested again because this runs later.
    state->SetOnEnd([this] {
        if (!_animationPlayer) return;
        if (PlayOn(_animationPlayer->Layer(1), _jumpEndClipTransition, _jumpEndClipTransition.fadeMode))
            _lastLayer1Clip = _jumpEndClipTransition.clip.get();
    });
}

void CharacterSkin::Action(const Engine::ClipTransition& clip, const std::shared_ptr<Engine::BodyMask>& mask) {
    if (!_animationPlayer) return;
    Engine::AnimationLayer& layer = _animationPlayer->Layer(1);
    Engine::ClipState* state = PlayOn(layer, clip, Engine::FadeMode::FixedSpeed);
    layer.SetMask(mask);
    if (!state) {
        // No clip to wait for: the action ends at once rather than never.
        ActionEnd();
        return;
    }
    // Both record what was last started and are not cleared when the action ends.
    _actionTransition = clip.clip.get();
    _lastLayer1Clip = clip.clip.get();
    state->SetOnEnd([this] { ActionEnd(); });
}

// AnimationExit changes state only if the character is still in the action, so a clip that ends
// after a jump took over does not force it into idle.
void CharacterSkin::ActionEnd() {
    Engine::Log::Debug("ActionEnd");
    if (_animationPlayer) _animationPlayer->Layer(1).Stop();
    if (Character* c = _character.Get(); c && c->StatesInstalled()) c->SAction()->AnimationExit();
}

void CharacterSkin::FootIK(int layer) {
    if (layer != 0 || !_character) return;
    EnsureFeet();
    Foot(Engine::IKGoal::LeftFoot, _leftFoot.Get(), _leftFootWeight);
    Foot(Engine::IKGoal::RightFoot, _rightFoot.Get(), _rightFootWeight);
}

void CharacterSkin::Foot(Engine::IKGoal goal, Engine::Transform* bone, int weightId) {
    Engine::AnimationPlayer* player = _animationPlayer.Get();
    if (!bone || weightId < 0) return;
    // At weight 0 no ray is cast and the goal is left as it is.
    const float w = player->GetFloat(weightId);
    if (w == 0.0f) return;
    const glm::quat q = player->GetIKRotation(goal);
    const glm::vec3 up = q * glm::vec3(0, 1, 0);
    // With the default fields the ray starts 0.5 above the foot bone and is 0.5 - (-0.2) = 0.7
    // long, so it reaches 0.2 below the bone. Starting above also finds ground the foot has sunk
    // into.
    const glm::vec3 origin = bone->Position() + up * _raycastOriginY;
    Engine::RaycastHit hit;
    if (!Engine::Physics(GetWorld())
             .Raycast(origin, q * glm::vec3(0, -1, 0), hit, _raycastOriginY - _raycastEndY, _ikLayerMask,
                      Engine::QueryTriggerInteraction::Ignore)) {
        // With no ground in reach the weights drop to zero, or the foot would be held to an old
        // target.
        player->SetIKPositionWeight(goal, 0.0f);
        player->SetIKRotationWeight(goal, 0.0f);
        return;
    }
    const Engine::Humanoid* humanoid = player->GetHumanoid();
    const float footBottom = humanoid ? humanoid->FootBottomHeight() : 0.0f;
    player->SetIKPositionWeight(goal, w);
    player->SetIKRotationWeight(goal, w);
    // The goal is raised by the height of the foot's bottom plus the offset, so that the sole and
    // not the bone rests on the hit point.
    player->SetIKPosition(goal, hit.point + up * (_ikVerticalOffset + footBottom));
    // The tilt is applied on top of q, so the foot keeps its heading while its up turns to the
    // ground normal.
    player->SetIKRotation(goal, Engine::Math::FromToRotation(up, hit.normal) * q);
}
