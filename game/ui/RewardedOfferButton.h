#pragma once
// The HUD's rewarded offer: a button that opens the confirmation panel for one thing bought
// with a rewarded ad, and says whether an ad can be watched now, is still loading, or when the
// pause between two rewards ends. A keyboard shortcut opens (and closes) the panel too. While
// no ad can be watched, pressing it explains why instead of opening a panel that could only
// fail silently.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {
class Button;
class GameObject;
class Text;
}  // namespace Engine

class HudToast;
class IPurchaserBase;
class PurchaseAvailableColor;
class PurchasePanelRewarded;

class RewardedOfferButton : public Engine::Behaviour {
    SANDBOX_REFLECT(RewardedOfferButton);

public:
    enum class Offer { Ready, Waiting, Loading, NoAds };
    // What AdsInit can do for a rewarded request right now.
    static Offer CurrentOffer(Engine::World& world);

    void Open();
    IPurchaserBase* Purchaser() const;

    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Refresh(bool force);
    void Relocalize() { Refresh(true); }
    void Toast(const std::string& text);
    void WriteStatus(std::string& out, Offer offer, int secondsLeft) const;

    Engine::Ref<PurchasePanelRewarded> _panel;
    Engine::Ref<Engine::GameObject> _purchaser;  // the object with the IPurchaserBase
    Engine::Ref<PurchaseAvailableColor> _availableColor;
    Engine::Ref<Engine::Text> _statusText;
    Engine::Ref<Engine::Button> _agreeButton;
    Engine::Ref<HudToast> _toast;
    std::string _shortcutKey;  // a key's control name ("g"); empty: none

    int _shortcut = -1;  // Engine::Key, -1: none
    int _shownOffer = -1;
    int _shownSeconds = -1;
    bool _subscribed = false;
};
