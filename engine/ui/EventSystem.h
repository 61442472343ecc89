#pragma once
// The scene's UI event settings (drag threshold) and the entry for hit tests over every
// canvas. Pointer processing itself runs in the UISystem, also without an EventSystem object.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {

class EventSystem : public Behaviour {
    SANDBOX_REFLECT(EventSystem);

public:
    ~EventSystem() override;
    // `world`'s enabled event system (its newest one), or null.
    static EventSystem* Current(const World& world);

    // Pixels a pressed pointer must travel before a drag begins.
    int pixelDragThreshold = 10;

    // Every UI element under the pointer, top first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& outResults) const;
    // Whether the pointer (mouse -1, or a touch id) is over a UI element that takes hits.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    void OnEnable() override;
    void OnDisable() override;
};

// Hit tester of one canvas.
class GraphicRaycaster : public Behaviour {
    SANDBOX_REFLECT(GraphicRaycaster);

public:
    // Adds the canvas's elements under the pointer, top first, after what `outResults` holds.
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& outResults) const;
};

}  // namespace Engine
