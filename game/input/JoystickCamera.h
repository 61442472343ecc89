#pragma once
// The look pad: a finger dragged over it moves `_handle` with it, and every frame the handle's
// movement since the last frame becomes the output, which a CameraLook turns into camera motion.
// A finger that rests reads 0 at once; after a drag the output fades out over a few frames so
// the camera eases to a stop. Positions are screen pixels, rounded to whole pixels before they
// count as movement, so a finger's sub-pixel jitter is no look.
//
// A new finger on the pad takes the handle's position as its start, so it causes no jump. The
// first finger on the pad owns it until it lifts; a second one landing there (the palm's edge,
// a thumb reaching for a button) turns nothing.
#include <glm/vec2.hpp>

#include "engine/ui/EventHandlers.h"
#include "game/input/Controls.h"

class JoystickCamera : public Controls,
                       public Engine::IPointerDownHandler,
                       public Engine::IPointerUpHandler,
                       public Engine::IDragHandler,
                       public Engine::IInitializePotentialDragHandler {
    SANDBOX_REFLECT(JoystickCamera);

public:
    static constexpr float Gain = 75.0f;
    static constexpr float Decay = 25.0f;

    glm::vec2 GetPosition() const { return {_posX, _posY}; }
    void Lock() { _isLocked = true; }
    void Unlock() { _isLocked = false; }
    bool IsLocked() const { return _isLocked; }

    // Screen pixels (origin bottom-left); the UI calls the handlers, tests may call these.
    void PointerDown(glm::vec2 screen);
    void Drag(glm::vec2 screen);
    // One frame of output for a frame of `dt` seconds (OnUpdate runs it with the frame time).
    void Step(float dt);

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnInitializePotentialDrag(Engine::PointerEventData& eventData) override;
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    glm::vec2 HandlePosition() const;
    void PlaceHandle(glm::vec2 screen);

    Engine::Ref<Engine::Transform> _handle;
    float _posX = 0.0f, _posY = 0.0f;
    glm::vec2 _pointer{0.0f};
    // Without a handle object the pad keeps the finger's position itself.
    glm::vec2 _ownHandle{0.0f};
    bool _isLocked = false;
    static constexpr int NoPointer = -1000;
    int _pointerId = NoPointer;
};
