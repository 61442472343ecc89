#include "engine/ui/CanvasGroup.h"

namespace Engine {

SANDBOX_REGISTER(CanvasGroup) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

SANDBOX_REGISTER(RectMask2D) {}

}  // namespace Engine
