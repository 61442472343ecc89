/*
 * Throws copies of an item held in the hand. Setup ties the weapon to its controller and to the
 * character's animation; HitStart plays the throw clip, whose event leads to ThrowEvent, or calls
 * ThrowEvent directly when no such event can arrive. The hand item serves as the template for each
 * copy, and its active flag is the loaded state: ThrowEvent hides it, and Reload shows it again
 * after a delay. The preview line and the real throw share LaunchVelocity, so a change there
 * affects both.
 */
#include "game/weapons/ThrowableCaster.h"

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/core/MathUtil.h"
#include "engine/core/SettingCheck.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TrajectoryPredictor.h"
#include "game/camera/CameraLookPoint.h"
#include "game/ui/AmmoDisplay.h"
#include "game/weapons/Consumables.h"
#include "game/weapons/Explosible.h"
#include "game/weapons/Inventory.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/TrickShotLineCustom.h"
#include "game/weapons/WeaponAnimationSystem.h"
#include "game/weapons/WeaponController.h"

using namespace Engine;

namespace {
// Compared exactly with the event names in the clip; a clip without it is released at once.
constexpr const char* ReleaseEvent = "ThrowEvent";
}  // namespace

SANDBOX_DESCRIBE(ThrowableCaster) {
    t.Base<AbstractWeapon>()
        .Field("_throwAnimation", &ThrowableCaster::_throwAnimation)
        .Field("_throwingForce", &ThrowableCaster::_throwingForce)
        .Field("_projectile", &ThrowableCaster::_projectile)
        .Field("_hitStartPlayer", &ThrowableCaster::_hitStartPlayer)
        .Method("ThrowEvent", &ThrowableCaster::ThrowEvent)
        // The preview aims at this frame's look point, which is found at order 10.
        .Order(20);
}

// The force is a velocity given in aim space and turned towards the look point. Turning keeps its
// length, so (0, 3, 4) leaves at speed 5 however far away the look point is. The distance test
// avoids dividing by a length near zero.
glm::vec3 ThrowableCaster::LaunchVelocity(const glm::vec3& force, const glm::vec3& origin, const glm::vec3& lookPoint) {
    const glm::vec3 to = lookPoint - origin;
    const float length = glm::length(to);
    const glm::vec3 u = length > MinAimDistance ? to / length : glm::vec3(0);
    return Math::LookRotation(u, Math::Up) * force;
}

void ThrowableCaster::OnCreate() {
    if (!_projectile) _projectile = GetComponentInChildren<Projectile>(true);
    const std::string where = SettingWhere(*this) + ": component ThrowableCaster";
    if (!_projectile) Log::Warning("{}: field _projectile: no explosive in the hand; nothing can be thrown", where);
    if (!_throwAnimation.clip) Log::Warning("{}: field _throwAnimation: no clip; the throw is released at once", where);
    else if (!_throwAnimation.clip->HasEvent(ReleaseEvent))
        Log::Warning("{}: field _throwAnimation: the clip '{}' has no \"{}\"; the throw is released at once", where,
                     _throwAnimation.clip->Name(), ReleaseEvent);
}

void ThrowableCaster::OnDestroy() {
    Clear();
    if (AnimationPlayer* animator = _animator.Get()) animator->OnEvent.Remove(_eventSubscription);
    _eventSubscription = 0;
}

bool ThrowableCaster::IsLoaded() const {
    const Projectile* p = _projectile.Get();
    return p && p->GetGameObject()->ActiveSelf();
}

void ThrowableCaster::Setup(WeaponController& controller) {
    World& world = GetWorld();
    // Setup can run again on the same weapon, as Reload asks the controller to set it up anew;
    // dropping the former subscription first keeps the clear handlers from piling up.
    Clear();
    _weaponController = &controller;
    _weaponAnimationSystem = controller.GetWeaponAnimationSystem();
    _throwingOrigin = controller.ThrowingOrigin();
    if (!_throwingOrigin) _throwingOrigin = GetTransform();
    ShowLine(true);
    _clearSubscription = controller.OnWeaponClear.Add(this, [this] {
        // The line must go off before Clear, because ShowLine reaches it through the controller
        // reference that Clear empties.
        ShowLine(false);
        Clear();
        AmmoDisplay::SetEnable(GetWorld(), false);
    });
    // The release comes from the clip playing on the character's model, above the weapon holder.
    if (AnimationPlayer* animator = _animator.Get()) animator->OnEvent.Remove(_eventSubscription);
    // Looked up only after the old subscription is removed, since its id belongs to the player
    // that issued it.
    Transform* holder = controller.WeaponHolder() ? controller.WeaponHolder() : GetTransform();
    _animator = holder->GetComponentInParent<AnimationPlayer>();
    if (AnimationPlayer* animator = _animator.Get())
        _eventSubscription = animator->OnEvent.Add(this, &ThrowableCaster::AnimationEventReached);
    AmmoDisplay::SetAmmoText(world, Inventory::GetWeaponCountS(world, InventoryName()));
    AmmoDisplay::SetEnable(world, true);
}

void ThrowableCaster::Clear() {
    if (WeaponController* controller = _weaponController.Get()) controller->OnWeaponClear.Remove(_clearSubscription);
    _clearSubscription = 0;
    _weaponController = nullptr;
}

void ThrowableCaster::ShowLine(bool on) {
    if (WeaponController* controller = _weaponController.Get())
        if (TrickShotLineCustom* line = controller->ThrowingLine()) line->SetEnabled(on);
}

void ThrowableCaster::AnimationEventReached(const AnimationEvent& event) {
    // Both tests are needed: the player can report events of other clips, and the throw clip can
    // carry events besides the release.
    if (event.event.name != ReleaseEvent || event.state.Clip() != _throwAnimation.clip) return;
    ThrowEvent();
}

void ThrowableCaster::HitStart() {
    // Ignores presses between the release and Reload, while the hand is empty.
    if (!IsLoaded()) return;
    World& world = GetWorld();
    if (Consumables::FallBackIfUsedUp(world, InventoryName())) return;
    ShowLine(false);
    if (FeedbackPlayer* feedback = _hitStartPlayer.Get()) feedback->Play();
    WeaponAnimationSystem* animation = _weaponAnimationSystem.Get();
    // Waiting for the event works only with a clip, the event in it and a player to report it. If
    // one is absent the item would never leave the hand, so ThrowEvent runs at once.
    const bool releases = _throwAnimation.clip && _throwAnimation.clip->HasEvent(ReleaseEvent) && _animator;
    if (animation && releases) animation->PlayWeaponAnimation(_throwAnimation);
    else ThrowEvent();
}

void ThrowableCaster::ThrowEvent() {
    // One copy per release: a release with the hand already empty (a clip with two events, a
    // scene call) throws nothing.
    if (!IsLoaded()) return;
    World& world = GetWorld();
    // The count left is kept because it decides, at the end, between a reload and the fallback.
    const int left = Consumables::SpendOne(world, InventoryName());
    Projectile* inHand = _projectile.Get();
    const Transform* origin = _throwingOrigin ? _throwingOrigin.Get() : GetTransform();
    // Copied before the hand item is hidden, so the source is still active at that moment.
    Projectile* thrown = Instantiate(*inHand, origin->Position(), origin->Rotation());
    inHand->GetGameObject()->SetActive(false);
    if (thrown) {
        if (Rigidbody* body = thrown->Body()) {
            // Comes before the velocity, so that the speed is given to a body the simulation
            // moves.
            body->SetIsKinematic(false);
            body->SetVelocity(LaunchVelocity(_throwingForce, origin->Position(), CameraLookPoint::ViewPoint(world)));
        }
        if (Collider* shape = thrown->GetCollider()) shape->SetEnabled(true);
        if (Explosible* explosive = thrown->GetExplosible()) explosive->ExplodeWithDelay();
    }
    // A true result ends the throw here: no reload is scheduled and the hand item stays hidden.
    if (Consumables::ShowLeftOrFallBack(world, left)) return;
    Invoke([this] { Reload(); }, ReloadDelay);
}

void ThrowableCaster::Reload() {
    // Makes IsLoaded true again; without it each later press would be ignored.
    if (Projectile* p = _projectile.Get()) p->GetGameObject()->SetActive(true);
    // The throw clip stopped the aim poses; set up again, the arm comes back up with the next
    // grenade (and the line comes back on).
    if (WeaponController* controller = _weaponController.Get()) controller->SetupWeapon(this);
    else ShowLine(true);
}

void ThrowableCaster::OnLateUpdate() {
    // The preview starts where the throw will and flies as it will: point it along this frame's
    // launch velocity.
    const WeaponController* controller = _weaponController.Get();
    TrickShotLineCustom* line = controller ? controller->ThrowingLine() : nullptr;
    const Transform* origin = _throwingOrigin.Get();
    // The line's enabled flag doubles as the preview switch: HitStart turns it off, so nothing is
    // aimed during a throw.
    if (!line || !origin || !line->Enabled()) return;
    const glm::vec3 v = LaunchVelocity(_throwingForce, origin->Position(), CameraLookPoint::ViewPoint(GetWorld()));
    const float speed = glm::length(v);
    // A velocity this small has no usable direction, so the line keeps its last rotation and the
    // division below is avoided.
    if (speed <= MinAimDistance) return;
    line->GetTransform()->SetRotation(Math::LookRotation(v / speed, Math::Up));
    // Direction and speed travel separately: the rotation carries the first, and the predictor
    // gets only the length.
    if (TrajectoryPredictor* predictor = line->GetComponent<TrajectoryPredictor>()) predictor->SetLaunchSpeed(speed);
}
