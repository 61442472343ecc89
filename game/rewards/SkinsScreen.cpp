/*
 * Shows a status text for each skin row and handles the player's choice of a row. Choose either
 * applies an open skin or, if an ad is ready, registers a reward handler and shows the ad. The
 * handler finds the screen again through a per-World slot, since the screen may be gone by then.
 * Refresh compares each row's state with the one last shown, so it can run every frame and write
 * only what changed. Messages are kept as keys so that a language change can write them anew.
 */
#include "game/rewards/SkinsScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/services/Localization.h"
#include "engine/ui/MenuNavigation.h"
#include "engine/ui/Text.h"
#include "game/player/CharacterSkin.h"
#include "game/rewards/AdsInit.h"
#include "game/rewards/SkinsMetaData.h"
#include "game/ui/RewardedOfferButton.h"

SANDBOX_DESCRIBE(SkinsScreen) {
    t.Field("_startScreen", &SkinsScreen::_startScreen)
        .Field("_status", &SkinsScreen::_status)
        .Field("_message", &SkinsScreen::_message)
        .Method("Open", &SkinsScreen::Open)
        .Method("Close", &SkinsScreen::Close)
        .Method("Choose", &SkinsScreen::Choose);
}

namespace {
struct ScreenSlot {
    Engine::Ref<SkinsScreen> screen;
};

const char* StatusKey(SkinsScreen::RowState state) {
    switch (state) {
        case SkinsScreen::RowState::Locked: return "skins_locked";
        case SkinsScreen::RowState::Unlocked: return "skins_unlocked";
        case SkinsScreen::RowState::Selected: return "skins_selected";
    }
    return "skins_locked";
}
}  // namespace

SkinsScreen* SkinsScreen::Find(Engine::World& world) { return world.Local<ScreenSlot>().screen.Get(); }

SkinsScreen::RowState SkinsScreen::StateOf(Engine::World& world, const std::string& id) {
    // The lock is checked first, so a skin that is selected in the record but not open is shown as
    // locked.
    if (!SkinsMetaData::IsOpen(world, id)) return RowState::Locked;
    return SkinsMetaData::MetaData(world).selectedSkin == id ? RowState::Selected : RowState::Unlocked;
}

void SkinsScreen::OnCreate() { GetWorld().Local<ScreenSlot>().screen = this; }

void SkinsScreen::OnDestroy() {
    // The flag is set in OnStart, so a screen destroyed before it started has nothing to remove.
    if (_subscribed) Engine::Localization::OnLanguageChanged().Remove(this, &SkinsScreen::Relocalize);
    ScreenSlot& slot = GetWorld().Local<ScreenSlot>();
    // If another screen has taken the slot since, its entry is left in place.
    if (slot.screen.Get() == this) slot.screen = nullptr;
}

void SkinsScreen::OnStart() {
    if (auto* nav = GetComponent<Engine::MenuNavigation>()) nav->OnBack.Add(this, &SkinsScreen::Close);
    Engine::Localization::OnLanguageChanged().Add(this, &SkinsScreen::Relocalize);
    _subscribed = true;
    Refresh(true);
}

void SkinsScreen::Open() {
    // The key is cleared along with the text; otherwise the next language change would bring the
    // old message back.
    _messageKey.clear();
    if (_message) _message->SetText("");
    GetGameObject()->SetActive(true);
    if (_startScreen) _startScreen->SetActive(false);
    Refresh(true);
}

void SkinsScreen::Close() {
    GetGameObject()->SetActive(false);
    if (_startScreen) _startScreen->SetActive(true);
}

std::string SkinsScreen::SkinIdAt(int index) const {
    const SkinsMetaData* meta = SkinsMetaData::Instance(GetWorld());
    // An empty id is the single answer for no instance, an index out of range, an empty list slot
    // or a skin without an id; callers need only test for empty.
    if (!meta || index < 0 || index >= static_cast<int>(meta->SkinsDb().size())) return {};
    const CharacterSkin* skin = meta->SkinsDb()[static_cast<size_t>(index)].Get();
    return skin ? skin->SkinId() : std::string();
}

void SkinsScreen::ShowMessage(const std::string& key) {
    _messageKey = key;
    if (_message) _message->SetText(Engine::Localization::Localize(key));
}

void SkinsScreen::Choose(int index) {
    Engine::World& world = GetWorld();
    const std::string id = SkinIdAt(index);
    if (id.empty() || !SkinsMetaData::IsLoaded(world)) {
        ShowMessage("skins_unavailable");
        return;
    }
    // An open skin needs no ad, so this path returns before the offer is looked at. Choosing the
    // skin already selected applies it again.
    if (SkinsMetaData::IsOpen(world, id)) {
        if (const CharacterSkin* skin = SkinsMetaData::FindSkin(world, id)) SkinsMetaData::ApplySkin(world, *skin);
        ShowMessage("skins_worn");
        Refresh(false);
        return;
    }
    // Every state but Ready ends here with its own message, so no reward handler is registered for
    // an ad that cannot be shown.
    switch (RewardedOfferButton::CurrentOffer(world)) {
        case RewardedOfferButton::Offer::NoAds: ShowMessage("skins_no_ads"); return;
        case RewardedOfferButton::Offer::Waiting: ShowMessage("skins_ad_waiting"); return;
        case RewardedOfferButton::Offer::Loading: ShowMessage("skins_ad_loading"); return;
        case RewardedOfferButton::Offer::Ready: break;
    }
    // Not owned by the screen: a reward paid after the screen is gone must still unlock. The
    // unlock is stored first; only then does the screen say it was granted.
    Engine::World* w = &world;
    // Registered before ShowRewarded, so the handler is in place whenever the reward comes. It
    // captures the World pointer and a copy of the id, never `this`.
    AdsInit::OnRewardedGet(world).Add([w, id] {
        const bool stored = SkinsMetaData::OpenSkin(*w, id);
        Engine::Log::Info("Skins: {} unlocked by a rewarded ad{}", id, stored ? "" : " (not stored)");
        // Looked up at the time of the reward: with no screen left the unlock is still stored and
        // logged, and only the message is dropped.
        if (SkinsScreen* screen = Find(*w)) {
            screen->ShowMessage(stored ? "skins_granted" : "skins_not_stored");
            screen->Refresh(false);
        }
    });
    ShowMessage("skins_ad_showing");
    AdsInit::Instance(world)->ShowRewarded();
}

void SkinsScreen::OnUpdate() {
    // Escape backs out as it does of every menu (the shell leaves it alone on the start screen).
    if (Engine::InputSystem* input = GetWorld().Get<Engine::InputSystem>();
        input && input->GetKeyboard().WasPressedThisFrame(Engine::Key::Escape)) {
        Close();
        return;
    }
    // Checking each frame picks up unlocks and selections made elsewhere without a subscription to
    // the skin record.
    Refresh(false);
}

void SkinsScreen::Relocalize() {
    if (!_messageKey.empty()) ShowMessage(_messageKey);
    // Forced because the row states are the same after a language change while their texts are
    // not.
    Refresh(true);
}

void SkinsScreen::Refresh(bool force) {
    Engine::World& world = GetWorld();
    // New rows start at -1, which matches no RowState (0 to 2), so their first pass always writes
    // a text.
    _shown.resize(_status.size(), -1);
    for (size_t i = 0; i < _status.size(); ++i) {
        Engine::Text* status = _status[i].Get();
        const std::string id = SkinIdAt(static_cast<int>(i));
        // Row i of the texts belongs to skin i of the list; a row lacking either one is passed
        // over and keeps whatever text it has.
        if (!status || id.empty()) continue;
        const RowState state = StateOf(world, id);
        // After a switch from row 0 to row 2, row 0 goes from Selected to Unlocked and row 2 the
        // other way; just those two are localized and written.
        if (!force && _shown[i] == static_cast<int>(state)) continue;
        _shown[i] = static_cast<int>(state);
        status->SetText(Engine::Localization::Localize(StatusKey(state)));
    }
}
