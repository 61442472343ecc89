#pragma once
// Holds and aims the player's weapon: the aim state, the 0.4 s raise and lower, the aim pose
// of the held weapon, the IK passes after the puppet's write, the recoil on every shot.
//
// The aim state flips at once; only its blend takes 0.4 s (three tweens: the weapon layer's
// weight and the two aim passes' weights, never cancelled, so of two quick toggles the later
// set ends last and wins). While the aim is up, every frame after all frame updates picks the
// weapon's aim pose from the direction to the aim target and cross-fades the pose clips on
// animation layer 1, and gives the pre-aim pass (which solves by itself, before the puppet
// reads the animated pose) the aim target carried from the ragdoll's frame into the animated
// one. After the puppet has written the ragdoll's pose onto the model, the passes run by hand
// in this order: the grounder's full-body IK (feet), look-at, then while aiming the post-aim
// pass and the left arm onto the weapon's grip; then every UpdateAfterIKArray entry.
//   {"type": "WeaponAnimationSystem", "_aimTarget": {"ref": "AimTarget"},
//    "_animator": {"ref": "Character/Model"}, "_avatarMask": {"asset": "clips/masks/upper_body.json"},
//    "_weaponController": {"ref": "Character"}, "_characterController": {"ref": "Character"},
//    "_puppet": {"ref": "Character/Model"}, "_preIkAim": {"ref": "Character/Model/PreAim"}, ...}
#include <memory>
#include <vector>

#include "engine/anim/ClipTransition.h"
#include "engine/core/Core.h"
#include "engine/input/InputAction.h"

namespace Engine {
class AimIK;
class AnimationPlayer;
class BodyMask;
class Grounder;
class HandOffset;
class LimbIK;
class LookAtIK;
class ManualBlendState;
class Recoil;
}  // namespace Engine
class AbstractWeapon;
class AimPoser;
class CharacterThirdPerson;
class GameControls;
class RagdollPuppet;
class WeaponController;

class WeaponAnimationSystem : public Engine::Behaviour {
    SANDBOX_REFLECT(WeaponAnimationSystem);

public:
    static constexpr float AimBlendTime = 0.4f;
    static constexpr int WeaponLayer = 1;

    bool IsAimOn() const { return _isAimOn; }
    // Raised with the new aim state after every toggle; one per World.
    static Engine::Event<bool>& OnAimToggled(Engine::World& world);
    // Once per frame after the aiming IK bent the body and the UpdateAfterIKArray ran: where
    // the held weapon really is this frame (its beams are drawn from here).
    Engine::Event<> OnAfterIK;

    void ToggleAim();
    // Toggles when the aim state differs (for scene controls).
    void AimSetEnable(bool enable);
    // Plays a one-off clip (a throw) on the weapon layer, over the aim poses; when it ends the
    // layer stops, and the aim poses come back with the next weapon set-up.
    void PlayWeaponAnimation(const Engine::ClipTransition& clip);

    // The aiming mixer: one child per aim pose of the held weapon (null before the first set-up).
    Engine::ManualBlendState* AimingMixer() const { return _mixer; }
    int AimPose() const { return _aimPose; }

    float crossfadeTime = 0.2f;
    float minAimDistance = 0.5f;

    void OnCreate() override;
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    void SetupWeapon();
    void ClearWeapon();
    void Recoil(glm::vec3 position, glm::quat rotation);
    void AimModePressed(const Engine::InputAction::CallbackContext& context);
    void HitPressed(const Engine::InputAction::CallbackContext& context);
    void OnPuppetWrite();
    void PoseStep();
    bool PuppetAlive() const;
    glm::vec3 ToAnimatedFrame(const glm::vec3& point) const;
    void TweenWeight(Engine::AimIK* solver, float to);
    void TweenLayer(float to);
    void TweenCamera(bool aiming);
    void UnsubscribeRecoil();

    // Content.
    std::vector<Engine::Ref<Engine::Component>> _updateAfterIK;
    Engine::Ref<Engine::Transform> _aimTarget;
    Engine::Ref<Engine::AnimationPlayer> _animator;
    std::shared_ptr<Engine::BodyMask> _avatarMask;
    Engine::Ref<WeaponController> _weaponController;
    Engine::Ref<CharacterThirdPerson> _characterController;
    Engine::Ref<RagdollPuppet> _puppet;
    Engine::Ref<Engine::AimIK> _preIkAim;
    Engine::Ref<Engine::AimIK> _postIkAim;
    Engine::Ref<Engine::LookAtIK> _lookAt;
    Engine::Ref<Engine::LimbIK> _leftArmIK;
    Engine::Ref<Engine::HandOffset> _handOffset;
    Engine::Ref<Engine::Recoil> _recoil;
    Engine::Ref<Engine::Grounder> _grounder;
    // While aiming the orbit camera moves by this in its own frame (right, up, forward):
    // closer, over the shoulder.
    glm::vec3 _aimCameraShift{0};

    // Run time.
    bool _isAimOn = false;
    Engine::Ref<AbstractWeapon> _weapon;
    Engine::Ref<AimPoser> _aimPoser;
    Engine::Ref<Engine::Transform> _leftHandPosT;
    Engine::ManualBlendState* _mixer = nullptr;
    int _aimPose = -1;
    int _lastPose = -1;
    GameControls* _gameControls = nullptr;
    bool _subscribed = false;
    glm::vec3 _cameraOffset{0};
    bool _cameraOffsetKnown = false;
};
