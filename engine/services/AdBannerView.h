#pragma once
// A banner slot of the ad network. The game never shows or hides it; it only follows the
// banner's impressions for the revenue report.
#include "engine/core/Event.h"
#include "engine/services/AdTypes.h"

namespace Engine {

enum class AdBannerSize { Standard };

class AdBannerView {
public:
    explicit AdBannerView(AdBannerSize size = AdBannerSize::Standard) : _size(size) {}
    AdBannerSize size() const { return _size; }

    Event<const AdBannerView&, const ImpressionData&> OnImpression;

private:
    AdBannerSize _size;
};

}  // namespace Engine
