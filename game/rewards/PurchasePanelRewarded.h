#pragma once
// A confirmation panel that offers one thing for a rewarded ad and grants it when the ad pays.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectMacros.h"

namespace Engine {
class Text;
}

class IPurchaserBase;

class PurchasePanelRewarded : public Engine::Behaviour {
    SANDBOX_REFLECT(PurchasePanelRewarded);

public:
    // Puts `purchaser` on offer. A purchaser that is a scene component is forgotten once it
    // is destroyed, so a late reward never reaches a dead object.
    static void SetPurchase(IPurchaserBase* purchaser);
    static IPurchaserBase* Purchaser();

    void SetPurchaseText();
    void Agree();
    void Close();

private:
    void OnRewarded();

    std::string _textBaseId;
    Engine::Ref<Engine::Text> _textField;
};
