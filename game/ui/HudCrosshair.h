#pragma once
// The crosshair in the middle of the HUD and the hit marker around it. The crosshair shows
// while the player holds a weapon and opens up a little with every shot; the hit marker
// flashes for each ray that reaches something with a Health, red and larger when the hit
// killed it. It takes the held weapon from the player's WeaponController and follows that
// weapon's shots and hits.
#include <array>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/core/Core.h"

namespace Engine {
class CanvasGroup;
class Image;
class RectTransform;
struct RaycastHit;
}  // namespace Engine
class AbstractWeapon;
class Health;
class UserControlThirdPerson;
class WeaponController;

class HudCrosshair : public Engine::Behaviour {
    SANDBOX_REFLECT(HudCrosshair);

public:
    // Follows `weapon`'s shots and hits from now on (null: none). The weapon followed before is
    // let go of, and left alone if it is already gone.
    void Follow(AbstractWeapon* weapon);
    AbstractWeapon* Followed() const;
    // Flashes the hit marker; `kill` shows the stronger, red one.
    void ShowHit(bool kill);

    bool IsCrosshairShown() const;
    // 0 at rest, up to 1 while the weapon keeps firing.
    float Spread() const { return _spread; }
    // The hit marker's opacity now, and whether it shows a kill.
    float HitMarkerAlpha() const;
    bool HitMarkerShowsKill() const { return _kill; }

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    static constexpr int MaxPendingHits = 16;

    void FindController();
    void Unwatch();
    void Sync();
    void OnWeaponClear();
    void OnShot(glm::vec3 position, glm::quat rotation);
    void OnRayHit(const Engine::RaycastHit& hit);
    void Layout();

    // Scene wiring (the HUD template).
    Engine::Ref<Engine::CanvasGroup> _crosshair;
    std::vector<Engine::Ref<Engine::RectTransform>> _ticks;  // up, right, down, left
    Engine::Ref<Engine::CanvasGroup> _hitMarker;
    std::vector<Engine::Ref<Engine::Image>> _hitImages;
    // Tuning, in units of the HUD's reference screen and seconds.
    float _gap = 12.0f;
    float _fireGap = 14.0f;
    float _spreadPerShot = 0.45f;
    float _spreadRecovery = 3.0f;  // spread lost per second
    float _hitSeconds = 0.25f;
    float _killSeconds = 0.55f;
    float _killScale = 1.35f;
    Engine::Color _hitColor = Engine::Color::White();
    Engine::Color _killColor{1.0f, 0.02f, 0.01f, 1.0f};

    Engine::Ref<UserControlThirdPerson> _searchedPlayer;
    Engine::Ref<WeaponController> _controller;
    Engine::SubscriptionId _selectedSub = 0;
    Engine::SubscriptionId _clearSub = 0;
    Engine::Ref<AbstractWeapon> _weapon;
    Engine::SubscriptionId _shotSub = 0;
    Engine::SubscriptionId _hitSub = 0;

    float _spread = 0.0f;
    float _hitLeft = 0.0f;
    float _hitLength = 1.0f;
    bool _kill = false;
    // Rays that hit a living Health this frame: the weapon deals its damage after telling of
    // the hit, so whether the hit killed is known only once the shot is over.
    std::array<Engine::Ref<Health>, MaxPendingHits> _pending;
    int _pendingCount = 0;
};
