#pragma once
// A row of screen elements centred on its parent, in list order, left to right, with a gap.
//   {"type": "HorizontalGrid", "Items": [{"ref": ".../Slot0"}, ...], "_offset": 10}
#include <span>
#include <vector>

#include "engine/core/Core.h"

namespace Engine {
class RectTransform;
}

namespace BuildingSystem {

class HorizontalGrid : public Engine::Behaviour {
    SANDBOX_REFLECT(HorizontalGrid);

public:
    std::vector<Engine::Ref<Engine::RectTransform>> items;

    // The anchored x of each item of widths `widths`, `gap` apart, the row centred on 0.
    static std::vector<float> Positions(std::span<const float> widths, float gap);
    void PlaceItems();

    void OnStart() override;

private:
    float _offset = 0.0f;
};

}  // namespace BuildingSystem
