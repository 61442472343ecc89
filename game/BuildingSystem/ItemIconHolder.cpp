/*
 * Only registers the icon fields under their data names; the values are plain data with no
 * behaviour here.
 */
#include "game/BuildingSystem/ItemIconHolder.h"

#include "engine/render/RenderFieldTraits.h"
#include "engine/render/Sprite.h"

namespace BuildingSystem {

SANDBOX_DESCRIBE(ItemIconHolder) {
    t.Field("Sprite", &ItemIconHolder::sprite)
        .Field("XOffset", &ItemIconHolder::xOffset)
        .Field("IsWide", &ItemIconHolder::isWide);
}

}  // namespace BuildingSystem
