#pragma once
#include <string>

// Something that can be bought with a rewarded ad through PurchasePanelRewarded.
class IPurchaserBase {
public:
    virtual ~IPurchaserBase() = default;
    // Localization key of the thing's name.
    virtual std::string PurchaseNameId() const = 0;
    // Grants it; `isReward` is true when a rewarded ad paid for it.
    virtual void Purchase(bool isReward) = 0;
};
