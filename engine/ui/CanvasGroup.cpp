/*
 * Lists the group's four settings for reflection by name, and describes RectMask2D, which has no
 * fields to list.
 */
#include "engine/ui/CanvasGroup.h"

namespace Engine {

SANDBOX_DESCRIBE(CanvasGroup) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

SANDBOX_DESCRIBE(RectMask2D) {}

}  // namespace Engine
