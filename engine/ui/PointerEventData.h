#pragma once
// One pointer (the mouse, id -1, or a touch by its id) as the UI sees it.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace Engine {

class GameObject;
class Graphic;
class EventSystem;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    int sortingOrder = 0;   // of the canvas
    int depth = 0;          // draw order inside the canvas; higher is on top
    float distance = 0.0f;  // world-space canvases: along the camera ray
    glm::vec2 screenPosition{0.0f};
    bool IsValid() const { return gameObject != nullptr; }
};

struct PointerEventData {
    PointerEventData() = default;
    explicit PointerEventData(EventSystem*) {}

    int pointerId = -1;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    float clickTime = 0.0f;
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    // On by default at every press; a handler may switch it off for this press.
    bool useDragThreshold = true;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
};

}  // namespace Engine
