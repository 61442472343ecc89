#pragma once
// Opacity and interactivity of a whole UI subtree.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace Engine {

class CanvasGroup : public Behaviour {
    SANDBOX_REFLECT(CanvasGroup);

public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// Limits drawing and hit testing of its children to its own rectangle (scroll views).
class RectMask2D : public Behaviour {
    SANDBOX_REFLECT(RectMask2D);
};

}  // namespace Engine
