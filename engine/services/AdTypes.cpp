/*
 * Maps the ad enums to fixed strings with static storage, so the returned views never dangle.
 */
#include "engine/services/AdTypes.h"

namespace Engine {

std::string_view AdTypeName(AdType type) {
    switch (type) {
        case AdType::Banner: return "banner";
        case AdType::Interstitial: return "interstitial";
        case AdType::Rewarded: return "rewarded";
        case AdType::AppReturn: return "app_return";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "unknown";
}

std::string_view PriceAccuracyName(PriceAccuracy accuracy) {
    switch (accuracy) {
        case PriceAccuracy::Undisclosed: return "undisclosed";
        case PriceAccuracy::Floor: return "floor";
        case PriceAccuracy::Bid: return "bid";
    }
    return "unknown";
}

}  // namespace Engine
