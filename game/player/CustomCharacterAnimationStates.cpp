/*
 * Drives the character's body through states that pick their successor themselves, through
 * BodyStateMachine(). The two ground states swap with the controller's move mode and hand over to
 * Airborne once OnGround() is false. Airborne watches the jump value: a deep enough drop freezes
 * or kills the character, and a landing leads back to the directional ground state. Blends are
 * made on first use and kept in their state, so entering again reuses them instead of hooking
 * their step events twice.
 */
#include "game/player/CustomCharacterAnimationStates.h"

#include <climits>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

using namespace Engine;

namespace {

constexpr float KFade = 0.3f;  // a full fade takes 0.3 s, a partial one proportionally less

// The tween reads and writes through the raw blend pointer for 0.1 s, so the blend has to outlive
// it. Without a Tweens service the parameter jumps straight to the target.
void TweenParameter(CustomCharacterAnimation* owner, Blend1DState* blend, float to) {
    if (Tweens* tw = owner->GetWorld().Get<Tweens>())
        tw->To(
            owner, [blend] { return blend->Parameter(); }, [blend](float v) { blend->SetParameter(v); }, to, 0.1f);
    else blend->SetParameter(to);
}

void TweenParameter(CustomCharacterAnimation* owner, Blend2DState* blend, glm::vec2 to) {
    if (Tweens* tw = owner->GetWorld().Get<Tweens>())
        tw->To(
            owner, [blend] { return blend->Parameter(); }, [blend](glm::vec2 v) { blend->SetParameter(v); }, to, 0.1f);
    else blend->SetParameter(to);
}

template <class B>
void HookSteps(B* blend, auto onStep) {
    // The handler keeps the address of the child clip, so StepCheck can compare the weight of the
    // clip that raised the event with its siblings. Call this once per blend, when it is created.
    for (int i = 0; i < blend->ChildCount(); ++i) {
        ClipState* c = &blend->Child(i);
        if (c->HasEvents()) c->AddEventHandler("Step", [onStep, c](const AnimationEvent&) { onStep(c); });
    }
}

}  // namespace

// ---------------------------------------------------------------- ground, by forward speed

void OnGroundDirectional::OnEnter() {
    CustomCharacterAnimation* o = _initializer;
    // Reaching the ground ends a stun, even when the redirect to strafing follows.
    if (Health* h = o->GetHealth()) h->isStunned = false;
    // The redirect comes before anything is played or subscribed, so this state leaves no listener
    // behind when strafing takes over.
    if (o->characterController && o->characterController->IsStrafing()) {
        o->BodyStateMachine().SetState<OnGroundStrafe>();
        return;
    }
    PlayBlend();
    o->SetAnimationGrounded(true);
    if (o->characterController && !_listening)
        _listening = o->characterController->OnMoveModeChanged.Add(o, [this](bool s) { OnMoveModeChanged(s); });
}

// Airborne also calls this at touch-down, before this state is entered, so it must not rely on
// anything OnEnter sets up.
void OnGroundDirectional::PlayBlend() {
    AnimationPlayer* a = _initializer->Animator();
    if (!a) return;
    if (!_blend) {
        _blend = &a->CreateBlend(_initializer->OnGroundMixer());
        HookSteps(_blend, [this](ClipState* c) { StepCheck(c); });
    }
    a->Play(*_blend, KFade, FadeMode::FixedSpeed);
}

void OnGroundDirectional::OnRun() {
    CustomCharacterAnimation* o = _initializer;
    if (_blend) TweenParameter(o, _blend, o->Forward());
    if (!o->OnGround()) o->BodyStateMachine().SetState<Airborne>();
}

// The subscription id doubles as a flag: zero means OnEnter redirected or found no controller, and
// there is nothing to remove.
void OnGroundDirectional::OnExit() {
    if (!_listening) return;
    _initializer->characterController->OnMoveModeChanged.Remove(_listening);
    _listening = 0;
}

void OnGroundDirectional::OnMoveModeChanged(bool strafing) {
    if (strafing) _initializer->BodyStateMachine().SetState<OnGroundStrafe>();
}

void OnGroundDirectional::StepCheck(ClipState* clip) {
    const float w = clip->Weight();
    // A faint clip stays silent even when it is the heaviest one with events, for instance at 0.05
    // while a clip without events carries the rest.
    if (w < 0.1f) return;
    // Blended clips each raise their own Step. With weights 0.6 and 0.4 the lighter clip finds the
    // heavier one and returns, so one footstep is heard; the comparison is strict, so an equal
    // weight does not silence a clip.
    for (int i = 0; i < _blend->ChildCount(); ++i) {
        ClipState& c = _blend->Child(i);
        if (c.HasEvents() && c.Weight() > w) return;  // a heavier clip plays this step
    }
    if (FeedbackPlayer* p = _initializer->StepPlayer()) p->Play();
}

// ---------------------------------------------------------------- ground, strafing

void OnGroundStrafe::OnEnter() {
    CustomCharacterAnimation* o = _initializer;
    // This is the exact opposite of the redirect test in OnGroundDirectional, a missing controller
    // included, so the two states cannot bounce between each other.
    if (!o->characterController || !o->characterController->IsStrafing()) {
        o->BodyStateMachine().SetState<OnGroundDirectional>();
        return;
    }
    if (AnimationPlayer* a = o->Animator()) {
        if (!_blend) {
            _blend = &a->CreateBlend(o->OnGroundStrafeMixer());
            HookSteps(_blend, [this](ClipState* c) { StepCheck(c); });
        }
        a->Play(*_blend, KFade, FadeMode::FixedSpeed);
    }
    o->SetAnimationGrounded(true);
    if (!_listening)
        _listening = o->characterController->OnMoveModeChanged.Add(o, [this](bool s) { OnMoveModeChanged(s); });
}

void OnGroundStrafe::OnRun() {
    CustomCharacterAnimation* o = _initializer;
    // The order matters: x is the sideways speed and y the forward speed.
    if (_blend) TweenParameter(o, _blend, glm::vec2(o->Right(), o->Forward()));
    if (!o->OnGround()) o->BodyStateMachine().SetState<Airborne>();
}

void OnGroundStrafe::OnExit() {
    if (!_listening) return;
    _initializer->characterController->OnMoveModeChanged.Remove(_listening);
    _listening = 0;
}

void OnGroundStrafe::OnMoveModeChanged(bool strafing) {
    if (!strafing) _initializer->BodyStateMachine().SetState<OnGroundDirectional>();
}

void OnGroundStrafe::StepCheck(ClipState* clip) {
    const float w = clip->Weight();
    // Unlike the directional check, this one counts children without events too, so a heavier
    // silent clip suppresses the step, and there is no minimum weight.
    for (int i = 0; i < _blend->ChildCount(); ++i)
        if (_blend->Child(i).Weight() > w) return;
    if (FeedbackPlayer* p = _initializer->StepPlayer()) p->Play();
}

// ---------------------------------------------------------------- airborne

void Airborne::OnEnter() {
    CustomCharacterAnimation* o = _initializer;
    // The landing test in OnRun reads this state back, so a flight starts out as one that can be
    // landed.
    if (RagdollPuppet* p = o->GetPuppet()) p->SetState(PuppetState::Alive);
    if (AnimationPlayer* a = o->Animator()) {
        if (!_blend) _blend = &a->CreateBlend(o->JumpMixer());
        a->Play(*_blend, KFade, FadeMode::FixedSpeed);
    }
    o->SetAnimationGrounded(false);
    // Both flags are cleared per flight, so killing and freezing each happen at most once in it.
    _killed = false;
    _frozen = false;
}

void Airborne::OnRun() {
    CustomCharacterAnimation* o = _initializer;
    if (_blend) _blend->SetParameter({o->Jump(), o->JumpLeg()});
    const float jump = o->Jump();
    RagdollPuppet* puppet = o->GetPuppet();
    // The deepest limit is tested first. A drop to -12 freezes, a further one to -18 kills, and
    // once _killed is set a return to -12 no longer freezes. At exactly -11 nothing happens, and
    // between there and -2 ground contact is ignored.
    if (jump < -17.0f) {
        if (!_killed) {
            _killed = true;
            if (Health* h = o->GetHealth()) h->ApplyDamage(INT_MAX);
            Log::Debug("Set dead");
        }
    } else if (jump < -11.0f) {
        if (!_frozen && !_killed) {
            _frozen = true;
            if (puppet) puppet->Freeze();
            Log::Debug("Set frozen");
        }
    } else if (jump > -2.0f && o->OnGround()) {
        o->bodyEffectorWeight = 1.0f;
        if (Tweens* tw = o->GetWorld().Get<Tweens>())
            tw->Field(o, &CustomCharacterAnimation::bodyEffectorWeight, 0.0f, 0.6f);
        // The ground blend starts fading in at touch-down, whichever way the landing goes.
        if (OnGroundDirectional* ground = o->SOnGround()) ground->PlayBlend();
        // A character without a puppet counts as alive and can land. It also means the Frozen
        // branch is reached only with a real puppet.
        const PuppetState state = puppet ? puppet->GetState() : PuppetState::Alive;
        if (state == PuppetState::Alive) o->BodyStateMachine().SetState<OnGroundDirectional>();
        else if (state == PuppetState::Frozen) puppet->Resurrect();  // the next run lands again, alive
        // A dead puppet stays airborne.
    }
}

// ---------------------------------------------------------------- getting up, death

void GetUp::OnEnter() {
    CustomCharacterAnimation* o = _initializer;
    // The clip is chosen here, so isOnSupine has to be set before the state is entered.
    const ClipTransition& t = isOnSupine ? o->GetUpSupine() : o->GetUpProne();
    o->SetAnimationGrounded(false);
    if (RagdollPuppet* p = o->GetPuppet()) p->Resurrect();
    AnimationPlayer* a = o->Animator();
    if (a && t.clip) {
        ClipState& s = a->Play(t.clip, KFade, FadeMode::FixedSpeed);
        // Every get-up starts from the first frame, wherever the clip stood before.
        s.SetNormalizedTime(0.0f);
        s.SetOnEnd([this] { Exit(); });
    } else {
        Exit();  // nothing to play: stand straight back up
    }
}

void GetUp::Exit() {
    Log::Debug("Fall exit");
    _initializer->BodyStateMachine().SetState<OnGroundDirectional>();
}

// Nothing in this state leads out of it; another caller has to switch the machine away.
void Death::OnEnter() {
    Log::Debug("Char Death");
    if (RagdollPuppet* p = _initializer->GetPuppet()) p->Kill();
}
