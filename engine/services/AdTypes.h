#pragma once
// What the ad layer reports about an ad and its impressions.
#include <string>
#include <string_view>

namespace Engine {

enum class AdType { Banner, Interstitial, Rewarded, AppReturn };
enum class PriceAccuracy { Undisclosed, Floor, Bid };

// The names analytics receives as the ad format and price accuracy.
std::string_view AdTypeName(AdType type);
std::string_view PriceAccuracyName(PriceAccuracy accuracy);

struct ImpressionData {
    AdType adType = AdType::Interstitial;
    std::string network;
    PriceAccuracy priceAccuracy = PriceAccuracy::Undisclosed;
    double costPerMille = 0.0;  // US dollars per thousand impressions
};

}  // namespace Engine
