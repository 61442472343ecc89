#pragma once
// The revenue of one paid ad impression, as it is handed to analytics.
#include <string>

struct AdRevenueEvent {
    AdRevenueEvent(std::string platform, std::string format, std::string network, std::string currency,
                   std::string priceAccuracy, double value)
        : Platform(std::move(platform)),
          Format(std::move(format)),
          Network(std::move(network)),
          Currency(std::move(currency)),
          PriceAccuracy(std::move(priceAccuracy)),
          Value(value) {}

    std::string Platform;
    std::string Format;
    std::string Network;
    std::string Currency;
    std::string PriceAccuracy;
    double Value;
};
