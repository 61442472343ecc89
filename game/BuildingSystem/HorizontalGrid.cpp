/*
 * Lays out a row by measuring the widths of the items present, turning them into centre positions
 * around 0 and writing those back as anchored positions.
 */
#include "game/BuildingSystem/HorizontalGrid.h"

#include "engine/ui/RectTransform.h"

namespace BuildingSystem {

SANDBOX_DESCRIBE(HorizontalGrid) {
    t.Field("Items", &HorizontalGrid::items)
        .Field("_offset", &HorizontalGrid::_offset)
        .Method("PlaceItems", &HorizontalGrid::PlaceItems);
}

std::vector<float> HorizontalGrid::Positions(std::span<const float> widths, float gap) {
    std::vector<float> out;
    out.reserve(widths.size());
    // The empty case is split off because the unsigned size minus 1 would wrap to a huge count.
    float total = widths.empty() ? 0.0f : gap * static_cast<float>(widths.size() - 1);
    for (float w : widths) total += w;
    // Widths 100 and 50 with gap 10 total 160: x starts at -80, giving centres -30 and 55.
    float x = -total / 2.0f;
    for (float w : widths) {
        out.push_back(x + w / 2.0f);
        x += w + gap;
    }
    return out;
}

void HorizontalGrid::OnStart() { PlaceItems(); }

void HorizontalGrid::PlaceItems() {
    std::vector<float> widths;
    std::vector<Engine::RectTransform*> placed;
    for (const auto& item : items)
        if (Engine::RectTransform* rect = item.Get()) {
            // Both lists skip empty references together, so index i means the same item in each.
            placed.push_back(rect);
            widths.push_back(rect->sizeDelta.x);
        }
    const std::vector<float> xs = Positions(widths, _offset);
    for (size_t i = 0; i < placed.size(); ++i) placed[i]->SetAnchoredPosition({xs[i], 0.0f});
}

}  // namespace BuildingSystem
