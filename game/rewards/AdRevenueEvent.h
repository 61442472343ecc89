#pragma once
// The revenue of one paid ad impression, as it is handed to analytics.
#include <string>

struct AdRevenueEvent {
    AdRevenueEvent(std::string platform, std::string format, std::string network, std::string currency,
                   std::string priceAccuracy, double value)
        : platform(std::move(platform)),
          format(std::move(format)),
          network(std::move(network)),
          currency(std::move(currency)),
          priceAccuracy(std::move(priceAccuracy)),
          value(value) {}

    std::string platform;
    std::string format;
    std::string network;
    std::string currency;
    std::string priceAccuracy;
    double value;
};
