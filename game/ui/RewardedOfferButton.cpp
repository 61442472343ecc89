/*
 * Keeps a rewarded-ad offer on the HUD in step with the ad service and opens its confirmation
 * panel. Each frame OnUpdate polls CurrentOffer through Refresh, which touches the text, colour
 * and button only when the state or the shown second changed. Open, reached from a click or the
 * shortcut key, asks CurrentOffer again and either hands the purchase to the panel or shows a
 * toast with the reason.
 */
#include "game/ui/RewardedOfferButton.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/services/IAdNetwork.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/rewards/AdsInit.h"
#include "game/rewards/IPurchaserBase.h"
#include "game/rewards/PurchaseAvailableColor.h"
#include "game/rewards/PurchasePanelRewarded.h"
#include "game/ui/HudToast.h"

SANDBOX_DESCRIBE(RewardedOfferButton) {
    t.Field("_panel", &RewardedOfferButton::_panel)
        .Field("_purchaser", &RewardedOfferButton::_purchaser)
        .Field("_availableColor", &RewardedOfferButton::_availableColor)
        .Field("_statusText", &RewardedOfferButton::_statusText)
        .Field("_agreeButton", &RewardedOfferButton::_agreeButton)
        .Field("_toast", &RewardedOfferButton::_toast)
        .Field("_shortcutKey", &RewardedOfferButton::_shortcutKey)
        .Method("Open", &RewardedOfferButton::Open);
}

namespace {

// "0:45": short enough for a HUD line.
std::string Clock(int seconds) { return fmt::format("{}:{:02}", seconds / 60, seconds % 60); }

// Rounded up, so the last fraction of a second still counts as 1: 44.2 s left gives 45, shown as
// 0:45. A timer already below zero gives 0.
int SecondsLeft(Engine::World& world) {
    return std::max(0, static_cast<int>(std::ceil(AdsInit::StaticTimer(world).count())));
}

}  // namespace

// The same rule ShowRewarded applies, so the HUD never offers what the request would refuse.
RewardedOfferButton::Offer RewardedOfferButton::CurrentOffer(Engine::World& world) {
    // The order of the tests matters. With ads switched off the offer is Ready without asking the
    // network, and a running pause is reported as Waiting even if no ad is loaded yet.
    if (!AdsInit::Instance(world)) return Offer::NoAds;
    if (!AdsInit::AdsEnabled(world)) return Offer::Ready;
    if (!AdsInit::IsRewardedAvailable(world)) return Offer::Waiting;
    const Engine::IAdNetwork* m = AdsInit::Manager(world);
    // A null manager counts as Loading, not as NoAds.
    return m && m->IsReady(Engine::AdType::Rewarded) ? Offer::Ready : Offer::Loading;
}

// Searches the object's components for the interface and returns the first match, or null when the
// reference is empty or nothing on the object implements it.
IPurchaserBase* RewardedOfferButton::Purchaser() const {
    if (const Engine::GameObject* go = _purchaser.Get())
        for (Engine::Component* c : go->Components())
            if (auto* p = dynamic_cast<IPurchaserBase*>(c)) return p;
    return nullptr;
}

void RewardedOfferButton::OnStart() {
    if (!_shortcutKey.empty()) {
        // The name is turned into a key number once, so OnUpdate compares no strings. The loop
        // stops at the first match; without one _shortcut stays -1, which OnUpdate reads as no
        // shortcut.
        for (int k = 0; k < Engine::KeyCount && _shortcut < 0; ++k)
            if (Engine::KeyName(static_cast<Engine::Key>(k)) == _shortcutKey) _shortcut = k;
        if (_shortcut < 0)
            Engine::Log::Error("RewardedOfferButton on {}: no key is named \"{}\"; the shortcut is off", Name(),
                               _shortcutKey);
    }
    // Only a reference that is set is checked here; an unset one is reported when Open is called.
    if (_purchaser && !Purchaser())
        Engine::Log::Error("RewardedOfferButton on {}: nothing on {} can be bought with an ad", Name(),
                           _purchaser->Name());
    Engine::Localization::OnLanguageChanged().Add(this, &RewardedOfferButton::Relocalize);
    _subscribed = true;
    // Forced, so the widgets get their first state whatever the remembered values are.
    Refresh(true);
}

void RewardedOfferButton::OnDestroy() {
    // OnDestroy removes the listener only if OnStart added it.
    if (_subscribed) Engine::Localization::OnLanguageChanged().Remove(this, &RewardedOfferButton::Relocalize);
    _subscribed = false;
}

void RewardedOfferButton::OnUpdate() {
    Refresh(false);
    if (_shortcut < 0) return;
    const Engine::InputSystem* input = GetWorld().Get<Engine::InputSystem>();
    if (!input || !input->GetKeyboard().WasPressedThisFrame(static_cast<Engine::Key>(_shortcut))) return;
    PurchasePanelRewarded* panel = _panel.Get();
    // The same key toggles the panel. Opening goes through Open, so the shortcut gets the same
    // checks and toasts as a click.
    if (panel && panel->GetGameObject()->ActiveSelf()) panel->Close();
    else Open();
}

// Rewritten every second while waiting: into the line's own storage, with no allocation.
void RewardedOfferButton::WriteStatus(std::string& out, Offer offer, int secondsLeft) const {
    switch (offer) {
        case Offer::Ready: Engine::Localization::LocalizeInto(out, "hud_offer_watch"); return;
        case Offer::Waiting: {
            char clock[16];
            const int seconds = std::max(secondsLeft, 0);
            // format_to_n writes no terminating zero and returns the length the full text would
            // have, so the view is built from an explicit length limited to the buffer. 75 seconds
            // gives 1:15, a length of 4.
            const auto written = fmt::format_to_n(clock, sizeof clock, "{}:{:02}", seconds / 60, seconds % 60);
            const std::string_view values[] = {std::string_view(clock, std::min(written.size, sizeof clock))};
            Engine::Localization::LocalizeInto(out, "hud_offer_wait", values);
            return;
        }
        case Offer::Loading: Engine::Localization::LocalizeInto(out, "hud_offer_loading"); return;
        // Leaves the switch for the unavailable text below it.
        case Offer::NoAds: break;
    }
    Engine::Localization::LocalizeInto(out, "reward_unavailable");
}

// Texts change a few times a minute at most; they are rebuilt only then.
void RewardedOfferButton::Refresh(bool force) {
    const Offer offer = CurrentOffer(GetWorld());
    // Outside Waiting the seconds are fixed at -1, so a moving timer cannot cause a rewrite.
    const int seconds = offer == Offer::Waiting ? SecondsLeft(GetWorld()) : -1;
    // With 44.9 s and then 44.1 s left both calls see 45 and the second returns here; at 44.0 s
    // the line is rewritten. Relocalize has to force its way past this, since a new language
    // changes neither value.
    if (!force && static_cast<int>(offer) == _shownOffer && seconds == _shownSeconds) return;
    _shownOffer = static_cast<int>(offer);
    _shownSeconds = seconds;
    const bool ready = offer == Offer::Ready;
    if (Engine::Text* status = _statusText.Get()) WriteStatus(status->text, offer, seconds);
    if (PurchaseAvailableColor* colour = _availableColor.Get()) colour->SetAvailable(ready);
    if (Engine::Button* agree = _agreeButton.Get()) agree->SetInteractable(ready);
}

void RewardedOfferButton::Toast(const std::string& text) {
    if (HudToast* toast = _toast.Get()) toast->Show(text);
}

void RewardedOfferButton::Open() {
    IPurchaserBase* purchaser = Purchaser();
    PurchasePanelRewarded* panel = _panel.Get();
    // Both are needed before the state of the ads matters. If both are missing, the log names the
    // panel.
    if (!purchaser || !panel) {
        Engine::Log::Error("RewardedOfferButton on {}: {} is missing; nothing is offered", Name(),
                           panel ? "the thing on offer" : "the confirmation panel");
        Toast(Engine::Localization::Localize("reward_unavailable"));
        return;
    }
    // Asked afresh instead of trusting _shownOffer, which dates from the last Refresh.
    switch (CurrentOffer(GetWorld())) {
        case Offer::Ready: break;
        case Offer::Waiting: {
            const std::string values[] = {Clock(SecondsLeft(GetWorld()))};
            Toast(Engine::Localization::Localize("reward_wait", values));
            return;
        }
        case Offer::Loading:
        case Offer::NoAds: Toast(Engine::Localization::Localize("reward_unavailable")); return;
    }
    // SetPurchase is static and takes no panel. It comes first so that the purchase is in place
    // when the panel becomes active and its text is set.
    PurchasePanelRewarded::SetPurchase(purchaser);
    panel->GetGameObject()->SetActive(true);
    panel->SetPurchaseText();
    Refresh(true);
}
