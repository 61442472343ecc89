/*
 * Blends the player's body between a lowered and an aimed stance and keeps the solvers fed with
 * targets. Input handlers and the weapon controller's events only flip the aim state, start tweens
 * or rebuild the pose mixer. The late update then sets the targets of both aim passes and moves
 * the pose weights, and the puppet's write callback later solves the hand-run passes against those
 * targets. The two halves meet in the post-aim pass, whose stored IK position is written in the
 * first and used in the second.
 */
#include "game/weapons/WeaponAnimationSystem.h"

#include <algorithm>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/BodyMask.h"
#include "engine/anim/ClipState.h"
#include "engine/anim/Humanoid.h"
#include "engine/anim/ManualBlendState.h"
#include "engine/ik/AimIK.h"
#include "engine/ik/BodyIK.h"
#include "engine/ik/HandOffset.h"
#include "engine/ik/LimbIK.h"
#include "engine/ik/LookAtIK.h"
#include "engine/ik/Recoil.h"
#include "engine/puppet/Puppet.h"
#include "engine/tween/Tweens.h"
#include "game/foundation/Grounder.h"
#include "game/foundation/RagdollPuppet.h"
#include "game/input/InputProvider.h"
#include "game/player/CameraController.h"
#include "game/player/CharacterThirdPerson.h"
#include "game/player/IUpdateAfterIK.h"
#include "game/weapons/AbstractWeapon.h"
#include "game/weapons/AimPoser.h"
#include "game/weapons/WeaponController.h"

using namespace Engine;

SANDBOX_DESCRIBE(WeaponAnimationSystem) {
    // The strings are the keys that content uses, so a renamed key no longer matches existing
    // levels; this one differs from its member's name.
    t.Field("UpdateAfterIKArray", &WeaponAnimationSystem::_updateAfterIK)
        .Field("_aimTarget", &WeaponAnimationSystem::_aimTarget)
        .Field("_animator", &WeaponAnimationSystem::_animator)
        .Field("_avatarMask", &WeaponAnimationSystem::_avatarMask)
        .Field("_weaponController", &WeaponAnimationSystem::_weaponController)
        .Field("_characterController", &WeaponAnimationSystem::_characterController)
        .Field("_puppet", &WeaponAnimationSystem::_puppet)
        .Field("_preIkAim", &WeaponAnimationSystem::_preIkAim)
        .Field("_postIkAim", &WeaponAnimationSystem::_postIkAim)
        .Field("_lookAt", &WeaponAnimationSystem::_lookAt)
        .Field("_leftArmIK", &WeaponAnimationSystem::_leftArmIK)
        .Field("_handOffset", &WeaponAnimationSystem::_handOffset)
        .Field("_recoil", &WeaponAnimationSystem::_recoil)
        .Field("_grounder", &WeaponAnimationSystem::_grounder)
        .Field("crossfadeTime", &WeaponAnimationSystem::crossfadeTime)
        .Field("minAimDistance", &WeaponAnimationSystem::minAimDistance)
        .Field("_aimCameraShift", &WeaponAnimationSystem::_aimCameraShift)
        .Method("ToggleAim", &WeaponAnimationSystem::ToggleAim)
        .Method("AimSetEnable", &WeaponAnimationSystem::AimSetEnable)
        // After the frame updates that move the camera and the aim target.
        .Order(20);
}

namespace {
// Kept in the World's local storage, so a listener can subscribe with the World alone, without
// finding this component first.
struct AimEvents {
    Engine::Event<bool> onAimToggled;
};

// Takes the place of a missing pose clip so that the mixer still gets a child for that pose and
// the later child indices do not shift. The static is built on the first call and the same clip is
// shared from then on.
std::shared_ptr<AnimationClip> EmptyPoseClip() {
    static const std::shared_ptr<AnimationClip> Empty = [] {
        auto c = std::make_shared<AnimationClip>();
        c->Allocate("Empty", 1.0f, 2, {}, false);
        return c;
    }();
    return Empty;
}
}  // namespace

Engine::Event<bool>& WeaponAnimationSystem::OnAimToggled(Engine::World& world) {
    return world.Local<AimEvents>().onAimToggled;
}

void WeaponAnimationSystem::OnCreate() {
    if (!_weaponController) _weaponController = GetComponent<WeaponController>();
    if (!_characterController) _characterController = GetComponent<CharacterThirdPerson>();
    // Written as a negated comparison so that NaN is caught along with negative values. Zero is
    // accepted and makes a pose change complete in one frame.
    if (!(crossfadeTime >= 0.0f)) {
        Log::Warning("WeaponAnimationSystem on '{}': crossfadeTime {} is negative; using 0.2", GetTransform()->Path(),
                     crossfadeTime);
        crossfadeTime = 0.2f;
    }
    // The same test as above. Zero is accepted here too and leaves the aim point at its own
    // distance.
    if (!(minAimDistance >= 0.0f)) {
        Log::Warning("WeaponAnimationSystem on '{}': minAimDistance {} is negative; using 0.5", GetTransform()->Path(),
                     minAimDistance);
        minAimDistance = 0.5f;
    }
    // Subscribed at creation rather than at the first frame, so that weapon changes made before
    // OnStart are already heard.
    if (WeaponController* c = _weaponController.Get()) {
        c->OnWeaponSelected.Add(this, &WeaponAnimationSystem::SetupWeapon);
        c->OnWeaponClear.Add(this, &WeaponAnimationSystem::ClearWeapon);
    } else {
        Log::Warning("WeaponAnimationSystem on '{}': no _weaponController; no weapon will be aimed",
                     GetTransform()->Path());
    }
}

void WeaponAnimationSystem::OnStart() {
    // The passes the puppet-write handler solves by hand must not also solve by themselves.
    for (IKSolver* s :
         std::initializer_list<IKSolver*>{_postIkAim.Get(), _lookAt.Get(), _handOffset.Get(), _leftArmIK.Get()})
        if (s) s->SetUpdateAutomatically(false);
    // The recoil and the grounder each lead to a full-body solver, and either reference may be
    // unset, so each is switched off on its own.
    if (Engine::Recoil* r = _recoil.Get())
        if (BodyIK* body = r->GetBodyIK()) body->SetUpdateAutomatically(false);
    if (Grounder* g = _grounder.Get())
        if (BodyIK* body = g->Solver()) body->SetUpdateAutomatically(false);

    // Content cannot name the bones of a skeleton built at run time: chains left empty are
    // the humanoid's own.
    Humanoid* humanoid = _animator ? _animator->GetHumanoid() : nullptr;
    if (humanoid && humanoid->IsValid()) {
        // A chain that content has filled in is kept; only an empty one is built from the
        // humanoid. The aim transform already on the pass is handed back in, so it is not lost if
        // a weapon was set up earlier.
        for (AimIK* aim : {_preIkAim.Get(), _postIkAim.Get()})
            if (aim && aim->Bones().empty()) aim->SetupHumanoid(*humanoid, aim->AimTransform());
        if (LookAtIK* look = _lookAt.Get(); look && !look->Head()) look->SetupHumanoid(*humanoid);
    }

    // This only reports. A wrong entry stays in the list, and OnPuppetWrite repeats the cast and
    // passes over it; an unset entry is passed over without a message.
    for (std::size_t i = 0; i < _updateAfterIK.size(); ++i)
        if (_updateAfterIK[i] && !dynamic_cast<IUpdateAfterIK*>(_updateAfterIK[i].Get()))
            Log::Warning(
                "WeaponAnimationSystem on '{}': UpdateAfterIKArray[{}] ({}) does not follow the body after "
                "IK; it is skipped",
                GetTransform()->Path(), i, _updateAfterIK[i]->TypeName());

    // The aim starts down: the weapon layer and both aim passes weigh nothing yet.
    if (!_isAimOn) {
        // Skipped when the aim was raised before the first frame, because ToggleAim has then
        // already sent these weights towards 1.
        if (AnimationPlayer* a = _animator.Get()) a->Layer(WeaponLayer).SetWeight(0.0f);
        for (AimIK* aim : {_preIkAim.Get(), _postIkAim.Get()})
            if (aim) aim->SetWeight(0.0f);
    }
    // An aim pass with nothing to aim would only complain; it runs once a weapon is set up.
    if (AimIK* pre = _preIkAim.Get()) pre->SetUpdateAutomatically(pre->AimTransform() != nullptr);

    if (RagdollPuppet* p = _puppet.Get()) p->OnPostWrite.Add(this, &WeaponAnimationSystem::OnPuppetWrite);
    _gameControls = &InputProvider::GameControls(GetWorld());
    _gameControls->Player().AimMode().OnPerformed.Add(this, &WeaponAnimationSystem::AimModePressed);
    _gameControls->Player().Hit().OnPerformed.Add(this, &WeaponAnimationSystem::HitPressed);
    // Lets OnDestroy tell whether OnStart ever ran, since a component can be destroyed before its
    // first frame.
    _subscribed = true;

    // The controller may have set its first weapon up before this listened.
    if (WeaponController* c = _weaponController.Get(); c && c->Weapon()) SetupWeapon();
}

void WeaponAnimationSystem::OnDestroy() {
    // The controls belong to the World and outlive this component, so a handler left behind would
    // be called on a destroyed object.
    if (_subscribed && _gameControls) {
        _gameControls->Player().AimMode().OnPerformed.Remove(this, &WeaponAnimationSystem::AimModePressed);
        _gameControls->Player().Hit().OnPerformed.Remove(this, &WeaponAnimationSystem::HitPressed);
    }
    _subscribed = false;
    if (RagdollPuppet* p = _puppet.Get()) p->OnPostWrite.Remove(this, &WeaponAnimationSystem::OnPuppetWrite);
    if (WeaponController* c = _weaponController.Get()) {
        c->OnWeaponSelected.Remove(this, &WeaponAnimationSystem::SetupWeapon);
        c->OnWeaponClear.Remove(this, &WeaponAnimationSystem::ClearWeapon);
    }
    UnsubscribeRecoil();
    // The mixer is a raw pointer to a state created by the animation player, so it is given back
    // through that player. If the player is already gone, only the pointer is dropped.
    if (AnimationPlayer* a = _animator.Get(); a && _mixer) a->DestroyState(_mixer);
    _mixer = nullptr;
}

// This action works in both directions: the same press raises a lowered aim and lowers a raised
// one.
void WeaponAnimationSystem::AimModePressed(const InputAction::CallbackContext& context) {
    if (WeaponController::IsShotPress(context, GetWorld())) ToggleAim();
}

// A hit can only raise the aim. Once it is up, the press is left to the weapon controller, which
// starts the shot.
void WeaponAnimationSystem::HitPressed(const InputAction::CallbackContext& context) {
    if (!_isAimOn && WeaponController::IsShotPress(context, GetWorld())) ToggleAim();
}

// Goes through ToggleAim so that a real change gets the tweens and the event, while asking for the
// current state does nothing and does not restart a blend.
void WeaponAnimationSystem::AimSetEnable(bool enable) {
    if (_isAimOn != enable) ToggleAim();
}

void WeaponAnimationSystem::ToggleAim() {
    // Flipped before anything else, so listeners of the event below that ask IsAimOn get the new
    // state although the blends have only begun.
    _isAimOn = !_isAimOn;
    if (CharacterThirdPerson* c = _characterController.Get()) c->SetIsAiming(_isAimOn);
    if (_isAimOn) {
        TweenLayer(1.0f);
        TweenWeight(_preIkAim.Get(), 1.0f);
        TweenWeight(_postIkAim.Get(), 1.0f);
    } else {
        TweenWeight(_preIkAim.Get(), 0.0f);
        TweenWeight(_postIkAim.Get(), 0.0f);
        TweenLayer(0.0f);
    }
    TweenCamera(_isAimOn);
    OnAimToggled(GetWorld()).Invoke(_isAimOn);
}

void WeaponAnimationSystem::TweenWeight(AimIK* solver, float to) {
    Tweens* tweens = GetWorld().Get<Tweens>();
    // Without a solver or a tween service the weight stays where it is; the aim state itself has
    // still changed.
    if (!solver || !tweens) return;
    tweens->To(
        solver, [solver] { return solver->Weight(); }, [solver](float w) { solver->SetWeight(w); }, to, AimBlendTime);
}

// A weapon without aim poses plays nothing on the layer; its weight follows the aim all the
// same, so the next weapon's poses come in at the weight the aim has.
void WeaponAnimationSystem::TweenLayer(float to) {
    Tweens* tweens = GetWorld().Get<Tweens>();
    AnimationPlayer* animator = _animator.Get();
    if (!animator || !tweens) return;
    tweens->To(
        animator, [animator] { return animator->Layer(WeaponLayer).Weight(); },
        [animator](float w) { animator->Layer(WeaponLayer).SetWeight(w); }, to, AimBlendTime);
}

void WeaponAnimationSystem::TweenCamera(bool aiming) {
    CharacterThirdPerson* character = _characterController.Get();
    CameraController* cam = character ? character->cam.Get() : nullptr;
    Tweens* tweens = GetWorld().Get<Tweens>();
    // A zero shift means the camera is left alone, and its offset is never captured or written
    // here.
    if (!cam || !tweens || _aimCameraShift == glm::vec3(0)) return;
    // The resting offset is read once, before the first shift. Read again on each toggle, it could
    // catch a tween halfway and the camera would drift. With a rest of (0, 0, -3) and a shift of
    // (0.5, 0, 1), aiming ends at (0.5, 0, -2) and lowering returns to (0, 0, -3), however quickly
    // the two follow each other.
    if (!_cameraOffsetKnown) {
        _cameraOffset = cam->offset;
        _cameraOffsetKnown = true;
    }
    tweens->Field(cam, &CameraController::offset, _cameraOffset + (aiming ? _aimCameraShift : glm::vec3(0)),
                  AimBlendTime);
}

void WeaponAnimationSystem::UnsubscribeRecoil() {
    // Uses the remembered weapon, not the controller's current one, because during a set-up the
    // controller already holds the new weapon.
    if (AbstractWeapon* w = _weapon.Get()) w->OnShoot.Remove(this, &WeaponAnimationSystem::Recoil);
}

void WeaponAnimationSystem::SetupWeapon() {
    WeaponController* controller = _weaponController.Get();
    AbstractWeapon* weapon = controller ? controller->Weapon() : nullptr;
    // Set up twice without a clear in between (the first weapon, met both at creation and at
    // the first frame): the recoil listens once.
    UnsubscribeRecoil();
    _weapon = weapon;
    _aimPoser = weapon ? weapon->GetAimPoser() : nullptr;
    _leftHandPosT = weapon ? weapon->LeftHandPosT() : nullptr;
    if (weapon) weapon->OnShoot.Add(this, &WeaponAnimationSystem::Recoil);
    // The controller puts the new weapon's aim transform on this pass before it raises the
    // selection event, so the pass has something to aim by now.
    if (AimIK* pre = _preIkAim.Get(); pre && IsActiveAndEnabled()) pre->SetUpdateAutomatically(true);

    AnimationPlayer* animator = _animator.Get();
    if (!animator) return;
    // The old mixer goes even when the new weapon has no poses; otherwise PoseStep would keep
    // blending the previous weapon's children. A weapon without poses gets an empty mixer that is
    // not played.
    if (_mixer) animator->DestroyState(_mixer);
    _mixer = &animator->CreateManualBlend();
    // No pose index equals -1, so the first PoseStep for this weapon reports its pose as a change
    // even if the index matches the previous weapon's.
    _aimPose = _lastPose = -1;
    AnimationLayer& layer = animator->Layer(WeaponLayer);
    if (AimPoser* poser = _aimPoser.Get(); poser && !poser->Poses().empty()) {
        // One child per pose, in pose order, so a pose index is a child index.
        for (const AimPoser::Pose& pose : poser->Poses()) {
            if (!pose.clip)
                Log::Warning("AimPoser on '{}': the pose \"{}\" has no Clip; it holds the pose beneath",
                             poser->GetTransform()->Path(), pose.name);
            _mixer->AddClip(pose.clip ? pose.clip : EmptyPoseClip());
        }
        layer.Play(*_mixer);
    }
    layer.SetMask(_avatarMask ? _avatarMask : BodyMask::UpperBody());
}

// Called while the old weapon still exists, which is the moment to detach from it. The mixer and
// the pose stay until the next set-up replaces them.
void WeaponAnimationSystem::ClearWeapon() { UnsubscribeRecoil(); }

// Each shot kicks with the same strength; where it was fired from and in which direction play no
// part.
void WeaponAnimationSystem::Recoil(glm::vec3, glm::quat) {
    if (Engine::Recoil* r = _recoil.Get()) r->Fire(1.0f);
}

void WeaponAnimationSystem::PlayWeaponAnimation(const ClipTransition& clip) {
    AnimationPlayer* animator = _animator.Get();
    if (!animator || !clip.clip) return;
    ClipState& state = animator->Layer(WeaponLayer).Play(clip);
    // The end callback may run after the animation player has been destroyed, so it holds a Ref
    // that can be tested instead of the raw pointer.
    Ref<AnimationPlayer> player(animator);
    state.SetOnEnd([player] {
        if (AnimationPlayer* a = player.Get()) a->Layer(WeaponLayer).Stop();
    });
}

// A character without a puppet counts as alive, so aiming does not depend on having a ragdoll.
bool WeaponAnimationSystem::PuppetAlive() const {
    const RagdollPuppet* p = _puppet.Get();
    return !p || p->CurrentState() == PuppetState::Alive;
}

// The aim target keeps to the animated skeleton the relation it has to the ragdoll: the
// pre-aim pass bends the animated pose, which the ragdoll follows a little behind.
glm::vec3 WeaponAnimationSystem::ToAnimatedFrame(const glm::vec3& point) const {
    Puppet* puppet = _puppet ? _puppet->GetEngine() : nullptr;
    if (!puppet || puppet->MuscleCount() == 0) return point;
    // The first muscle stands for the whole body: its ragdoll body gives the source frame and its
    // animated target the destination. With the body at (0, 1, 0), the target at (0, 1, 0.1) and
    // neither rotated, the point (0, 1, 5) becomes (0, 0, 5) locally and (0, 1, 5.1) in the
    // result. Without both frames the point is returned unchanged.
    const Muscle& first = puppet->Muscles()[0];
    const Transform* body = first.BodyTransform();
    const Transform* target = first.target.Get();
    if (!body || !target) return point;
    return target->TransformPoint(body->InverseTransformPoint(point));
}

void WeaponAnimationSystem::OnLateUpdate() {
    // With the aim down or the puppet not alive, the targets and pose weights keep their last
    // values.
    if (!_isAimOn || !PuppetAlive()) return;
    AimIK* post = _postIkAim.Get();
    // Must come before PoseStep, which reads this position back, pushes it out to the minimum
    // distance and stores it again. The solve itself waits for OnPuppetWrite.
    if (post && _aimTarget) post->SetIKPosition(_aimTarget->Position());
    if (_aimPoser) PoseStep();
    // Starts from the raw target again, so the minimum distance applied to the post-aim pass does
    // not reach this one.
    if (AimIK* pre = _preIkAim.Get(); pre && _aimTarget) pre->SetIKPosition(ToAnimatedFrame(_aimTarget->Position()));
}

void WeaponAnimationSystem::PoseStep() {
    AimIK* post = _postIkAim.Get();
    AimPoser* poser = _aimPoser.Get();
    const Transform* first = post ? post->FirstBone() : nullptr;
    if (!post || !poser || !first) return;

    // Too near the chain's root the direction swings wildly: keep the point at least
    // minAimDistance out along the same line (a point exactly on the bone has no line).
    const glm::vec3 b = first->Position();
    glm::vec3 p = post->IKPosition();
    // With the bone at (0, 1.5, 0), the point at (0, 1.5, 0.2) and a minimum of 0.5, the length is
    // 0.2, the direction is (0, 0, 1) and the point moves to (0, 1.5, 0.5). A point farther out
    // than the minimum stays put, and one on the bone becomes the bone's position.
    const float length = glm::length(p - b);
    const glm::vec3 u = length > 1e-5f ? (p - b) / length : glm::vec3(0);
    p = b + u * std::max(length, minAimDistance);
    post->SetIKPosition(p);

    // Turned into the character's own frame, so the choice of pose depends on where the target
    // lies relative to the body and not on which way the body faces in the world.
    const glm::vec3 local = glm::inverse(GetTransform()->Rotation()) * (p - b);
    _aimPose = poser->GetPoseIndex(local);
    // The poser is told only about changes, not on every frame.
    if (_aimPose != _lastPose) {
        poser->SetPoseActive(_aimPose);
        _lastPose = _aimPose;
    }
    if (!_mixer) return;
    // The weight change allowed this frame. At 0.02 s per frame and a crossfade time of 0.2 s it
    // is 0.1, so a full fade takes ten frames.
    const float step = crossfadeTime > 0.0f ? GetClock().DeltaTime() / crossfadeTime : 1.0f;
    for (int i = 0; i < _mixer->ChildCount(); ++i) {
        // Every child moves each frame, so poses left behind by several quick changes all fade out
        // together. An index that matches no child fades them all.
        const float target = i == _aimPose ? 1.0f : 0.0f;
        _mixer->SetChildWeight(i, Math::MoveTowards(_mixer->ChildWeight(i), target, step));
    }
}

void WeaponAnimationSystem::OnPuppetWrite() {
    if (PuppetAlive()) {
        // The full-body solve comes first because it can move the bones that the later passes
        // start from.
        if (Grounder* g = _grounder.Get())
            if (BodyIK* body = g->Solver()) body->Solve();
        if (LookAtIK* look = _lookAt.Get()) look->Solve();
        if (_isAimOn) {
            if (AimIK* post = _postIkAim.Get(); post && post->AimTransform()) post->Solve();
            if (LimbIK* arm = _leftArmIK.Get()) {
                // The grip is read only after the post-aim solve, so the hand reaches for the
                // weapon where that pass has left it. A weapon without a grip leaves the arm as
                // animated.
                if (const Transform* grip = _leftHandPosT.Get()) {
                    arm->SetIKPosition(grip->Position());
                    arm->SetIKRotation(grip->Rotation());
                    arm->Solve();
                }
            }
        }
    }
    // Outside the alive check on purpose: followers and listeners also run while the puppet is
    // down or the aim is lowered, and must check the aim themselves if they care.
    for (const Ref<Component>& c : _updateAfterIK)
        if (auto* follower = dynamic_cast<IUpdateAfterIK*>(c.Get())) follower->ManualUpdate();
    OnAfterIK.Invoke();
}
