#pragma once
// The UI subsystem: lays out every canvas, turns mouse and touch pointers into pointer
// down/up/click/enter/exit and drag events, answers hit tests, and hands the renderer one
// draw list per canvas. Steps in the frame loop:
//   Update: "UIEvents" right after the starts, before the frame updates
// Pointers are fed by the input layer (or tests) with SetPointer each frame.
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/render/UIDrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {

class World;
class Canvas;
class Camera;

class UISystem : public Subsystem, public IUIDrawSource {
public:
    static constexpr int MousePointerId = -1;

    explicit UISystem(World& world);
    ~UISystem() override;

    void AddLoopSteps(PlayerLoopSystem& loop) override;

    // Pointer state for this frame: position in screen pixels (origin bottom-left).
    void SetPointer(int pointerId, const glm::vec2& screenPosition, bool pressed);
    // The pointer is gone (touch ended after its release was fed, mouse left the window).
    void RemovePointer(int pointerId);
    // Runs the pointer events now (the "UIEvents" step does this every frame).
    void ProcessPointers();
    const PointerEventData* PointerData(int pointerId) const;

    // Reads the mouse (pointer -1) and every touch (by touch id) from the input devices each
    // frame. The mouse joins once it has moved or been pressed, so code that feeds pointers
    // itself is not overridden by an idle mouse.
    bool feedFromInputDevices = true;
    // False while the mouse turns the camera (cursor locked): the hidden cursor is then no
    // pointer, so a click meant for the game never lands on a button it happens to rest on.
    bool mouseIsPointer = true;

    // Pixels before a drag begins when no EventSystem object sets it.
    int defaultDragThreshold = 10;
    int DragThreshold() const;

    void UpdateLayout();
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& outResults);
    void RaycastCanvas(const Canvas& canvas, const glm::vec2& screen, std::vector<RaycastResult>& outResults) const;
    bool IsPointerOverUI(int pointerId) const;

    void CollectDrawLists(std::vector<const UIDrawList*>& outLists) override;
    // Builds the draw lists now (layout included); CollectDrawLists calls it once a frame.
    void BuildDrawLists();

    void RegisterCanvas(Canvas* c);
    void UnregisterCanvas(Canvas* c);
    const std::vector<Canvas*>& Canvases() const { return _canvases; }

private:
    struct Pointer {
        int id = 0;
        glm::vec2 position{0.0f};
        bool pressed = false;
        bool wasPressed = false;
        bool removed = false;
        bool fresh = true;
        // Went down and up again since the last frame (a quick tap in a slow frame).
        bool tapped = false;
        PointerEventData data;
    };
    void Process(Pointer& p);
    // Whether the pointer was down at the last processing.
    bool IsPressed(int pointerId) const;
    void MarkTapped(int pointerId);
    void FeedFromDevices();
    bool _mouseSeen = false;
    void UpdateHover(Pointer& p, GameObject* hit);

    World& _world;
    std::vector<Canvas*> _canvases;
    std::vector<Pointer> _pointers;
    std::vector<RaycastResult> _hits;
    std::vector<Canvas*> _sorted;
    int64_t _builtFrame = -1;
};

// Visits the graphics of a canvas in draw order with their accumulated group alpha, clip and
// whether they take hits. The walk stops at inactive objects and disabled graphics.
template <class F>
void ForEachGraphic(const Canvas& canvas, F&& visit);

}  // namespace Engine

#include "engine/ui/UISystemWalk.h"
