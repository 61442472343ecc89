#pragma once
// Icon data carried by weapon templates: the picture, its offset in the loot box view, and
// whether it needs a background twice as wide.
//   {"type": "ItemIconHolder", "Sprite": {"texture": "icons/pistol.png"}, "XOffset": 0, "IsWide": false}
#include <memory>

#include "engine/core/Core.h"

namespace Engine {
class Sprite;
}

namespace BuildingSystem {

class ItemIconHolder : public Engine::Behaviour {
    SANDBOX_REFLECT(ItemIconHolder);

public:
    std::shared_ptr<Engine::Sprite> sprite;
    float xOffset = 0.0f;
    bool isWide = false;
};

}  // namespace BuildingSystem
