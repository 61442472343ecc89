/*
 * Drives the crosshair ticks and the hit marker from the events of the weapon in hand. Sync finds
 * the player's controller, and Follow moves the shot and hit subscriptions to its weapon. A shot
 * widens the spread; a ray hit on something with Health flashes the marker and queues that Health.
 * OnUpdate rechecks the weapon, turns queued targets that have died into a kill marker and runs
 * the spread and the marker's time down, and Layout writes the result to the HUD.
 */
#include "game/ui/HudCrosshair.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/SettingCheck.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/player/Health.h"
#include "game/player/UserControlThirdPerson.h"
#include "game/weapons/AbstractWeapon.h"
#include "game/weapons/WeaponController.h"

SANDBOX_DESCRIBE(HudCrosshair) {
    t.Field("_crosshair", &HudCrosshair::_crosshair)
        .Field("_ticks", &HudCrosshair::_ticks)
        .Field("_hitMarker", &HudCrosshair::_hitMarker)
        .Field("_hitImages", &HudCrosshair::_hitImages)
        .Field("_gap", &HudCrosshair::_gap)
        .Field("_fireGap", &HudCrosshair::_fireGap)
        .Field("_spreadPerShot", &HudCrosshair::_spreadPerShot)
        .Field("_spreadRecovery", &HudCrosshair::_spreadRecovery)
        .Field("_hitSeconds", &HudCrosshair::_hitSeconds)
        .Field("_killSeconds", &HudCrosshair::_killSeconds)
        .Field("_killScale", &HudCrosshair::_killScale)
        .Field("_hitColor", &HudCrosshair::_hitColor)
        .Field("_killColor", &HudCrosshair::_killColor)
        .Method("ShowHit", &HudCrosshair::ShowHit);
}

namespace {
// Entry i is the direction tick i moves in, so `_ticks` must be listed in this order; ticks after
// the fourth are not placed.
const glm::vec2 TickDirections[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
}

AbstractWeapon* HudCrosshair::Followed() const { return _weapon.Get(); }

bool HudCrosshair::IsCrosshairShown() const {
    const Engine::CanvasGroup* g = _crosshair.Get();
    return g && g->alpha > 0.0f;
}

float HudCrosshair::HitMarkerAlpha() const {
    const Engine::CanvasGroup* g = _hitMarker.Get();
    return g ? g->alpha : 0.0f;
}

void HudCrosshair::OnEnable() {
    const std::string where = "HudCrosshair on '" + GetTransform()->Path() + "'";
    Engine::CheckSetting(where, "_gap", _gap, 12.0f);
    Engine::CheckSetting(where, "_fireGap", _fireGap, 14.0f);
    Engine::CheckSetting(where, "_spreadPerShot", _spreadPerShot, 0.45f, 0.0f, 1.0f);
    Engine::CheckSetting(where, "_spreadRecovery", _spreadRecovery, 3.0f);
    Engine::CheckSetting(where, "_hitSeconds", _hitSeconds, 0.25f, 0.01f);
    Engine::CheckSetting(where, "_killSeconds", _killSeconds, 0.55f, 0.01f);
    Engine::CheckSetting(where, "_killScale", _killScale, 1.35f, 0.1f, 10.0f);
    if (!_crosshair || !_hitMarker)
        Engine::Log::Warning(
            "{}: _crosshair and _hitMarker should name canvas groups of the HUD; what is missing stays hidden", where);
    Layout();
    // Sync does not redraw, so the crosshair for a weapon found here appears with the Layout of
    // the next OnUpdate.
    Sync();
}

void HudCrosshair::OnDisable() {
    Follow(nullptr);
    Unwatch();
    // Entries past the count are not read, so resetting it is enough to forget the queued hits.
    _pendingCount = 0;
}

// Lets go of the controller only; the followed weapon keeps its subscriptions until Follow is
// called. Clearing `_searchedPlayer` makes the next FindController search afresh.
void HudCrosshair::Unwatch() {
    if (WeaponController* c = _controller.Get()) {
        c->OnWeaponSelected.Remove(_selectedSub);
        c->OnWeaponClear.Remove(_clearSub);
    }
    _controller = nullptr;
    _searchedPlayer = nullptr;
    _selectedSub = _clearSub = 0;
}

void HudCrosshair::FindController() {
    UserControlThirdPerson* player = UserControlThirdPerson::Player(GetWorld());
    if (_controller && player && _searchedPlayer.Get() == player) return;
    if (!player) {
        if (_controller) Unwatch();
        return;
    }
    if (_searchedPlayer.Get() == player) return;  // looked there already: it has no controller
    Unwatch();
    // Has to come after Unwatch, which clears it. It is set before the search so that a player
    // without a controller is searched once, not on every frame's Sync.
    _searchedPlayer = player;
    WeaponController* c = player->GetComponent<WeaponController>();
    // Searches from the root down, so a controller on another branch of the player's hierarchy is
    // found as well.
    if (!c) c = player->GetTransform()->Root()->GetGameObject()->GetComponentInChildren<WeaponController>(true);
    if (!c) return;
    _controller = c;
    // Selection is heard at once, so the first shot of a new weapon already counts; the check
    // every frame stays as the safety net for changes made some other way.
    _selectedSub = c->OnWeaponSelected.Add(this, &HudCrosshair::Sync);
    _clearSub = c->OnWeaponClear.Add(this, &HudCrosshair::OnWeaponClear);
}

void HudCrosshair::Sync() {
    FindController();
    if (WeaponController* c = _controller.Get()) Follow(c->Weapon());
    // Without a player's controller the HUD keeps whatever it was told to follow.
}

void HudCrosshair::OnWeaponClear() { Follow(nullptr); }

void HudCrosshair::Follow(AbstractWeapon* weapon) {
    AbstractWeapon* old = _weapon.Get();
    // Following the same weapon again must not subscribe twice, or each shot would count double.
    // When both are null, leftover subscription ids mean the followed weapon was destroyed, and
    // the code goes on to clear them.
    if (old == weapon && (weapon || (_shotSub == 0 && _hitSub == 0))) return;
    // A weapon already destroyed took its events with it: nothing to unsubscribe from.
    if (old) {
        old->OnShoot.Remove(_shotSub);
        old->OnHit.Remove(_hitSub);
    }
    _shotSub = _hitSub = 0;
    _weapon = weapon;
    if (!weapon) return;
    _shotSub = weapon->OnShoot.Add(this, &HudCrosshair::OnShot);
    _hitSub = weapon->OnHit.Add(this, &HudCrosshair::OnRayHit);
}

// With 0.45 per shot, three shots in quick succession give 0.45, 0.9 and then the cap of 1,
// leaving recovery aside.
void HudCrosshair::OnShot(glm::vec3, glm::quat) { _spread = std::min(1.0f, _spread + _spreadPerShot); }

void HudCrosshair::OnRayHit(const Engine::RaycastHit& hit) {
    Health* health = hit.collider ? hit.collider->GetComponentInParent<Health>() : nullptr;
    if (!health) return;
    ShowHit(false);
    // Death is judged in OnUpdate, so damage dealt after this event still counts. A target already
    // dead is not queued, so hitting a body gives no second kill. Once the queue is full, further
    // hits still flash the marker but are not checked for a kill.
    if (!health->IsDead() && _pendingCount < MaxPendingHits) _pending[static_cast<size_t>(_pendingCount++)] = health;
}

void HudCrosshair::ShowHit(bool kill) {
    // A plain hit never dims a kill that is still showing.
    if (!kill && _kill && _hitLeft > 0.0f) return;
    _kill = kill;
    _hitLength = kill ? _killSeconds : _hitSeconds;
    _hitLeft = _hitLength;
    // A short tick for a hit, a deeper knock for a kill: heard even when the eye is elsewhere.
    if (auto* audio = GetWorld().Get<Engine::AudioSystem>())
        audio->PlayClip2D(Engine::SoundLibrary::Get("ui_click"), kill ? 0.8f : 0.4f, kill ? 1.0f : 1.7f);
    for (const auto& image : _hitImages)
        if (Engine::Image* i = image.Get()) i->color = kill ? _killColor : _hitColor;
    Layout();
}

void HudCrosshair::OnUpdate() {
    // With the controller known and the player unchanged, comparing weapon pointers is enough; the
    // search in Sync is left for when either is missing or different.
    if (!_controller || _searchedPlayer.Get() != UserControlThirdPerson::Player(GetWorld())) Sync();
    else if (_controller->Weapon() != _weapon.Get()) Follow(_controller->Weapon());

    bool killed = false;
    for (int i = 0; i < _pendingCount; ++i) {
        const Health* h = _pending[static_cast<size_t>(i)].Get();
        killed = killed || (h && h->IsDead());
        _pending[static_cast<size_t>(i)] = nullptr;
    }
    _pendingCount = 0;
    // Several deaths in one frame, or one target queued by several hits, still make a single kill
    // marker and one sound.
    if (killed) ShowHit(true);

    // This is scaled time, so at time scale 0 the spread and the marker hold still. At a recovery
    // of 3 per second a full spread closes in a third of a second.
    const float dt = GetClock().DeltaTime();
    _spread = std::max(0.0f, _spread - _spreadRecovery * dt);
    _hitLeft = std::max(0.0f, _hitLeft - dt);
    Layout();
}

void HudCrosshair::Layout() {
    if (Engine::CanvasGroup* g = _crosshair.Get()) g->alpha = _weapon ? 1.0f : 0.0f;
    // With a gap of 12 and a fire gap of 14, the ticks rest at 12, stand at 18.3 for a spread of
    // 0.45 and at 26 for a full one.
    const float gap = _gap + _fireGap * _spread;
    for (size_t i = 0; i < _ticks.size() && i < std::size(TickDirections); ++i) {
        Engine::RectTransform* tick = _ticks[i].Get();
        if (!tick) continue;
        // The tick's pivot sits at its inner end, so the gap is measured from the centre.
        tick->SetAnchoredPosition(TickDirections[i] * gap);
    }
    Engine::CanvasGroup* marker = _hitMarker.Get();
    if (!marker) return;
    // The floor keeps the division finite when the length is 0. The alpha below is twice this
    // value, capped at 1: full until half the time is gone, then 0.5 at a quarter left.
    const float f = _hitLeft / std::max(_hitLength, 1e-3f);  // 1 when it flashes, 0 when gone
    // Holds full strength for the first part, then fades; a kill also starts large and settles.
    marker->alpha = std::min(1.0f, f * 2.0f);
    // Squaring makes the size settle faster than the time runs out: a kill scale of 1.35 gives
    // 1.35 at the start, about 1.09 at half time and 1 at the end. A plain hit starts at 1.25.
    const float scale = 1.0f + (_kill ? (_killScale - 1.0f) : 0.25f) * f * f;
    marker->GetTransform()->SetLocalScale(glm::vec3(scale, scale, 1.0f));
}
