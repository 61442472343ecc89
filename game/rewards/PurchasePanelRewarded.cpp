/*
 * Offers one purchaser's goods for a rewarded ad and grants them when the ad pays. SetPurchase
 * stores the offer in a single file-wide slot that panels share, SetPurchaseText words it, and
 * Agree subscribes OnRewarded and shows the ad. The purchaser is looked up again at payment, so a
 * scene object destroyed during the ad is noticed.
 */
#include "game/rewards/PurchasePanelRewarded.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/services/Localization.h"
#include "engine/ui/Text.h"
#include "game/rewards/AdsInit.h"
#include "game/rewards/IPurchaserBase.h"

SANDBOX_DESCRIBE(PurchasePanelRewarded) {
    t.Field("_textBaseId", &PurchasePanelRewarded::_textBaseId)
        .Field("_textField", &PurchasePanelRewarded::_textField)
        .Method("SetPurchaseText", &PurchasePanelRewarded::SetPurchaseText)
        .Method("Agree", &PurchasePanelRewarded::Agree)
        .Method("Close", &PurchasePanelRewarded::Close);
}

namespace {

struct Offer {
    IPurchaserBase* purchaser = nullptr;
    Engine::Ref<Engine::Object> object;  // set when the purchaser is a scene object
    // Tells a purchaser that was destroyed from one that never was a scene object, since the Ref
    // is empty in both cases.
    bool isObject = false;
};

Offer g_offer;

}  // namespace

void PurchasePanelRewarded::SetPurchase(IPurchaserBase* purchaser) {
    // The interface isn't an engine object itself, so the cast asks the actual object; a null
    // purchaser gives null and leaves an empty offer.
    auto* object = dynamic_cast<Engine::Object*>(purchaser);
    g_offer = Offer{purchaser, object, object != nullptr};
}

IPurchaserBase* PurchasePanelRewarded::Purchaser() {
    if (g_offer.isObject && !g_offer.object) return nullptr;
    return g_offer.purchaser;
}

void PurchasePanelRewarded::SetPurchaseText() {
    Engine::Log::Debug("SetPurchaseText");
    IPurchaserBase* purchaser = Purchaser();
    std::string nameKey = purchaser ? purchaser->PurchaseNameId() : std::string();
    // The fallback word is also passed through Localize as a key.
    if (nameKey.empty()) nameKey = "This";
    const std::string values[] = {Engine::Localization::Localize(nameKey)};
    const std::string sentence = Engine::Localization::Localize(_textBaseId, values);
    Engine::Log::Debug(sentence);
    if (Engine::Text* text = _textField.Get()) text->SetText(sentence);
}

void PurchasePanelRewarded::Agree() {
    AdsInit* ads = AdsInit::Instance(GetWorld());
    if (!ads) {
        Engine::Log::Warning("PurchasePanelRewarded: no AdsInit in the game; nothing is offered");
        return;
    }
    // One subscription per panel, however often the button is pressed.
    AdsInit::OnRewardedGet(GetWorld()).Remove(this, &PurchasePanelRewarded::OnRewarded);
    AdsInit::OnRewardedGet(GetWorld()).Add(this, &PurchasePanelRewarded::OnRewarded);
    // Shown only after subscribing, so a payment made during this call is still received.
    ads->ShowRewarded();
}

void PurchasePanelRewarded::OnRewarded() {
    if (IPurchaserBase* purchaser = Purchaser()) purchaser->Purchase(true);
    else Engine::Log::Warning("PurchasePanelRewarded: the thing on offer is gone; the reward is lost");
    Close();
}

void PurchasePanelRewarded::Close() { GetGameObject()->SetActive(false); }
