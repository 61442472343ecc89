#pragma once
// A weapon that throws copies of the explosive in its hand (a grenade). A press plays the throw
// on the weapon layer; the clip's "ThrowEvent" releases a copy from the holder's throwing origin
// towards the camera's look point, lights its fuse and spends one use. A second explosive shows
// in the hand a second later, or, with none left, the player goes back to the default weapon.
// While held, the holder's trajectory line shows the arc the next throw will take.
//   {"type": "ThrowableCaster", "InventoryName": "Grenade", "_projectile": {"ref": "Model/Grenade"},
//    "_throwAnimation": {"clip": {"asset": "clips/humanoid/throw.anim"}, "fadeDuration": 0.1,
//    "startTime": 0}, "_throwingForce": [0, 4, 13], "_hitStartPlayer": {"ref": "ThrowFeedback"}}
#include "engine/anim/ClipTransition.h"
#include "engine/core/Core.h"
#include "game/weapons/AbstractWeapon.h"

namespace Engine {
class AnimationPlayer;
class FeedbackPlayer;
struct AnimationEvent;
}  // namespace Engine
class Projectile;
class WeaponAnimationSystem;

class ThrowableCaster : public AbstractWeapon {
    SANDBOX_REFLECT(ThrowableCaster);

public:
    static constexpr float ReloadDelay = 1.0f;
    // Below this distance to the look point the throw has no direction of its own.
    static constexpr float MinAimDistance = 1e-5f;

    // The launch velocity of a throw from `origin` at `lookPoint`: `force` in the frame that
    // looks along the direction to the point, with the world's up as up.
    static glm::vec3 LaunchVelocity(const glm::vec3& force, const glm::vec3& origin, const glm::vec3& lookPoint);

    // The explosive shows in the hand: a press throws it.
    bool IsLoaded() const;

    void HitStart() override;
    void Setup(WeaponController& controller) override;
    // Releases the throw; the throw clip's event calls it at the moment the hand lets go.
    void ThrowEvent();

    void OnCreate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    void Clear();
    void Reload();
    void ShowLine(bool on);
    void AnimationEventReached(const Engine::AnimationEvent& event);

    Engine::ClipTransition _throwAnimation;
    glm::vec3 _throwingForce{0.0f, 4.0f, 13.0f};
    Engine::Ref<Projectile> _projectile;
    Engine::Ref<Engine::FeedbackPlayer> _hitStartPlayer;

    Engine::Ref<WeaponController> _weaponController;
    Engine::Ref<WeaponAnimationSystem> _weaponAnimationSystem;
    Engine::Ref<Engine::Transform> _throwingOrigin;
    Engine::Ref<Engine::AnimationPlayer> _animator;
    Engine::SubscriptionId _clearSubscription = 0;
    Engine::SubscriptionId _eventSubscription = 0;
};
