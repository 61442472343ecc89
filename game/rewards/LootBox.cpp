/*
 * Takes a box from a touch to a paid ad, through the opening show, and on to a cool-down or to
 * melting away. Interact records the box as the asker in its World and subscribes GetReward to the
 * rewarded event; GetReward starts Opening, which hands over the weapon and ends in
 * CoolDownRoutine or Dissolve. The flags _isAvailable, _isOpening and _dissolving guard both entry
 * points, so they must change before listeners are told. Objects are held through Ref and looked
 * up again after a wait, because they may have gone meanwhile.
 */
#include "game/rewards/LootBox.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingCheck.h"
#include "engine/core/World.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/BuildingSystem/ItemIconHolder.h"
#include "game/foundation/TimersHelper.h"
#include "game/rewards/AdsInit.h"
#include "game/rewards/AnalyticsSender.h"
#include "game/weapons/AbstractWeapon.h"
#include "game/weapons/Inventory.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponIcon.h"

using namespace Engine;

SANDBOX_DESCRIBE(LootBox) {
    t.Field("_weapon", &LootBox::_weapon)
        .Field("_preview", &LootBox::_preview)
        .Field("_count", &LootBox::_count)
        .Field("_previewHolder", &LootBox::_previewHolder)
        .Field("Renderers", &LootBox::_renderers)
        .Field("_dissolveMaterial", &LootBox::_dissolveMaterial)
        .Field("_openPlayer", &LootBox::_openPlayer)
        .Field("_closePlayer", &LootBox::_closePlayer)
        .Field("_countTextField", &LootBox::_countTextField)
        .Field("_icon", &LootBox::_icon)
        .Field("_coolDown", &LootBox::_coolDown)
        .Method("Interact", &LootBox::Interact)
        .Method("Dissolve", &LootBox::Dissolve);
}

namespace {
// The box whose request for an ad is open in this World.
struct LootRequest {
    // Only OnDestroy resets this, so it can still name the last asker after its request has ended.
    Ref<LootBox> asking;
};
}  // namespace

AbstractWeapon* LootBox::Weapon() const { return _weapon.Get(); }

bool LootBox::IsAsking() const {
    // The asker alone proves nothing, as it outlasts the request; a subscriber still on the event
    // shows that a request is open.
    return GetWorld().Local<LootRequest>().asking.Get() == this && !AdsInit::OnRewardedGet(GetWorld()).Empty();
}

void LootBox::Interact() {
    // An empty box would have the player watch an ad for nothing.
    if (!_isAvailable || _isOpening || _dissolving || !_weapon) return;
    World& world = GetWorld();
    AdsInit* ads = AdsInit::Instance(world);
    if (!ads) {
        Log::Warning("{}: the level has no ads (AdsInit); the box stays closed", SettingWhere(*this));
        return;
    }
    // One ad pays one request: while one is open (this box touched again, another box, the
    // offer) nothing more is asked for, so no ad ever pays twice.
    Event<>& onPaid = AdsInit::OnRewardedGet(world);
    if (!onPaid.Empty()) return;
    // The box is recorded and subscribed before the ad is shown, so a payment raised inside
    // ShowRewarded already finds its handler.
    world.Local<LootRequest>().asking = this;
    onPaid.Add(this, &LootBox::GetReward);
    ads->ShowRewarded();
}

void LootBox::GetReward() {
    // A payment that reaches a box already opened (or going) is not a second reward.
    if (!_isAvailable || _isOpening || _dissolving) return;
    // Set before SetAvailable, whose event makes displays read the state at once:
    // RewardReadyIndicator hides all its views for an opening box, but would show the wait view
    // for one that is merely unavailable.
    _isOpening = true;
    SetAvailable(false);
    // The weapon may have gone since the touch; the event is then sent with an empty reward name.
    const AbstractWeapon* weapon = _weapon.Get();
    AnalyticsSender::SendEvent(GetWorld(), AnalyticsEventType::Reward,
                               AnalyticsMessage{{"reward", weapon ? weapon->InventoryName() : std::string()},
                                                {"item", GetGameObject()->Name()}});
    StartRoutine(Opening());
}

// Replaces the contents at run time. The count is corrected before the look is refreshed, so a
// count of 0 becomes 1 and the label is hidden rather than showing a wrong number.
void LootBox::Setup(AbstractWeapon* weapon, GameObject* preview, int count) {
    _weapon = Ref<AbstractWeapon>(weapon);
    _preview = Ref<GameObject>(preview);
    _count = count;
    CheckCount();
    RefreshLook();
}

void LootBox::OnStart() {
    // Zero is what Opening reads as single-use, so a negative value is brought to it before any
    // opening.
    if (_coolDown < 0) {
        Log::Warning("{}: field _coolDown is {}; below 0, so the box is single-use", SettingWhere(*this), _coolDown);
        _coolDown = 0;
    }
    CheckCount();
    if (!_weapon) Log::Warning("{}: field _weapon is unset; opening it grants nothing", SettingWhere(*this));
    else RefreshLook();
}

void LootBox::CheckCount() {
    if (_count >= 1) return;
    // Fewer would take uses away from the player.
    Log::Warning("{}: field _count is {}; a box holds at least 1 use, so 1 it is", SettingWhere(*this), _count);
    _count = 1;
}

void LootBox::OnDestroy() {
    World& world = GetWorld();
    LootRequest& request = world.Local<LootRequest>();
    // Another box may have asked since, and its request must stay. For the last asker the handler
    // is removed, so that a later payment doesn't call a destroyed box.
    if (request.asking.Get() == this) {
        AdsInit::OnRewardedGet(world).Remove(this, &LootBox::GetReward);
        request.asking.Reset();
    }
    ClearPreview();
}

// Rebuilds the icon and the count label from the current weapon. A preview copy left from an
// earlier opening goes first, since it may show other contents; without a weapon nothing else
// changes.
void LootBox::RefreshLook() {
    ClearPreview();
    const AbstractWeapon* weapon = _weapon.Get();
    if (!weapon) return;
    if (Image* icon = _icon.Get()) {
        const auto* holder = weapon->GetGameObject()->GetComponent<BuildingSystem::ItemIconHolder>();
        if (holder && holder->sprite) {
            icon->sprite = holder->sprite;
            if (auto* rect = icon->GetGameObject()->GetComponent<RectTransform>()) {
                // The rect follows the sprite's proportions at a hundredth of its size: 256 by 128
                // becomes 2.56 by 1.28. Only the horizontal offset comes from the holder; the
                // authored height is kept.
                rect->sizeDelta = holder->sprite->size() * 0.01f;
                rect->SetAnchoredPosition({holder->xOffset, rect->AnchoredPosition().y});
            }
        } else {
            // Without a holder, or with a holder that has no sprite, the weapon's general icon is
            // used and the rect keeps its authored size and place.
            icon->sprite = WeaponIcon::Of(*weapon).sprite;
        }
    }
    if (Text* count = _countTextField.Get()) {
        // A single use needs no number: 1 hides the label, 2 shows "x2".
        count->GetGameObject()->SetActive(_count >= 2);
        if (_count >= 2) count->SetText(fmt::format("x{}", _count));
    }
}

void LootBox::SetAvailable(bool available) {
    // Listeners hear of real changes only; setting the same state again raises no event.
    if (_isAvailable == available) return;
    _isAvailable = available;
    OnAvailabilityChanged.Invoke();
}

void LootBox::ClearPreview() {
    if (GameObject* copy = _visualPreview.Get()) Destroy(copy);
    _visualPreview.Reset();
}

// Runs the show, waits, then grants the weapon. The tweens overlap and finish within ShowSeconds:
// the rise ends at 0.5 + 0.5 = 1 second, "_Form" at 0.7 + 1 = 1.7 and the spin at 3. Without a
// preview the wait and the grant still happen.
Routine LootBox::Opening() {
    World& world = GetWorld();
    Tweens& tweens = *world.Get<Tweens>();
    if (FeedbackPlayer* open = _openPlayer.Get()) open->Play();
    if (const GameObject* preview = _preview.Get()) {
        ClearPreview();
        GameObject* copy = Instantiate(*preview, _previewHolder.Get());
        _visualPreview = Ref<GameObject>(copy);
        copy->SetActive(true);
        Transform* t = copy->GetTransform();
        t->SetLocalPosition(glm::vec3(0.0f));
        tweens.MoveLocal(t, {0.0f, 1.0f, 0.0f}, 0.5f).SetDelay(0.5f).SetEase(Ease::InOutCubic);
        tweens.RotateBy(t, {0.0f, 3600.0f, 0.0f}, ShowSeconds).SetEase(Ease::OutExpo);
        // A preview is a model of several parts: each lights up, not only the first.
        for (Renderer* renderer : copy->GetComponentsInChildren<Renderer>())
            if (!renderer->Materials().empty())
                tweens.MaterialFloat(renderer, renderer->Materials()[0], "_Form", 1.0f, 1.0f)
                    .SetDelay(0.7f)
                    .SetEase(Ease::OutSine);
    }
    co_await TimersHelper::Wait3;
    // Looked up again after the wait, because Setup may have cleared the copy in the meantime.
    if (GameObject* copy = _visualPreview.Get()) {
        // The model melts away (its parts take the box's dissolving material first); it has
        // done its part once the weapon is in hand, so it goes when it has melted.
        Ref<GameObject> gone(copy);
        // All these tweens start together and last 0.5 seconds, so the one started last can stand
        // for all of them when the copy is to be destroyed.
        Tween last;
        for (Renderer* renderer : copy->GetComponentsInChildren<Renderer>()) {
            // One clone per renderer fills all its slots: three slots get three pointers to the
            // same material. The minimum of one gives a renderer without materials a slot to melt
            // with.
            if (_dissolveMaterial)
                renderer->SetSharedMaterials(std::vector<std::shared_ptr<Material>>(
                    std::max<size_t>(1, renderer->SharedMaterials().size()), _dissolveMaterial->Clone()));
            for (const auto& material : renderer->Materials())
                last = tweens.MaterialFloat(renderer, material, "_Dissolve", 1.0f, 0.5f);
        }
        if (last)
            last.OnComplete([gone] {
                // The Ref is checked because ClearPreview may have destroyed the copy before the
                // melt ended.
                if (GameObject* o = gone.Get()) Destroy(o);
            });
        else Destroy(copy);
    }
    // The uses are added even when there is no player to hold the weapon; only putting it in hand
    // is skipped.
    if (const AbstractWeapon* weapon = _weapon.Get()) {
        Inventory::AddWeaponUsingS(world, weapon->InventoryName(), _count);
        if (WeaponController* hands = Inventory::PlayerWeapons(world)) hands->CreateAndChangeWeapon(_weapon.Get());
        else Log::Warning("{}: no player to hand the {} to", SettingWhere(*this), weapon->InventoryName());
    }
    // Cleared before the event so that listeners see the show as over. _isAvailable is still false
    // from GetReward, so a touch at this point is ignored.
    _isOpening = false;
    OnAvailabilityChanged.Invoke();
    if (_coolDown != 0) StartRoutine(CoolDownRoutine());
    else Dissolve();
    OnOpen.Invoke();
}

// Game time: the cool-down stands still while the game is paused.
Routine LootBox::CoolDownRoutine() {
    // After an opening the box is already unavailable, so this raises no second event.
    SetAvailable(false);
    _timer = TimeSpan(_coolDown);
    // Each pass waits first and then publishes what is left, so the full starting value isn't
    // published but the final one, at or below zero, is.
    while (_timer.count() > 0.0) {
        co_await TimersHelper::Wait1;
        _timer -= TimersHelper::TimeOne;
        _onTimerUpdated.Invoke(_timer);
    }
    if (FeedbackPlayer* close = _closePlayer.Get()) close->Play();
    // Comes after the last tick, at which the box still counts as unavailable; this event is what
    // lets displays offer it again.
    SetAvailable(true);
}

// Can be called by name as well as from Opening, so a second call must not start another melt or
// another removal.
void LootBox::Dissolve() {
    if (_dissolving) return;
    _dissolving = true;
    // Written directly rather than through SetAvailable: after an opening the flag is already
    // false, and SetAvailable would then skip the event that tells displays the box is used up.
    _isAvailable = false;
    OnAvailabilityChanged.Invoke();
    Tweens& tweens = *GetWorld().Get<Tweens>();
    Ref<GameObject> self(GetGameObject());
    bool fading = false;
    if (_dissolveMaterial) {
        for (const Ref<Renderer>& part : _renderers) {
            Renderer* renderer = part.Get();
            if (!renderer) continue;
            std::shared_ptr<Material> material = _dissolveMaterial->Clone();
            renderer->SetSharedMaterials(std::vector<std::shared_ptr<Material>>(
                std::max<size_t>(1, renderer->SharedMaterials().size()), material));
            // The melt starts after 5 seconds and takes 1, so the box goes at 6. Each part carries
            // the same callback; one that comes after the object is gone finds an empty Ref and
            // does nothing.
            tweens.MaterialFloat(renderer, material, "_Dissolve", 1.0f, DissolveSeconds)
                .SetDelay(DissolveDelay)
                .SetEase(Ease::InSine)
                .OnComplete([self] {
                    if (GameObject* o = self.Get()) Destroy(o);
                });
            fading = true;
        }
    }
    // Nothing to melt: the box goes when it would have finished melting.
    if (!fading) Destroy(GetGameObject(), DissolveDelay + DissolveSeconds);
}
