#pragma once
// Fingers take touch slots in the order they land: the first free slot, so "touch0" is the
// oldest finger still down. A touch that ended stays listed (phase Ended) until the next frame,
// which is how a tap detector sees a finger that went down and up within one frame.
#include <array>
#include <span>

#include "engine/input/ControlLayout.h"
#include "engine/input/InputDevice.h"

namespace Engine {

struct Touch {
    int touchId = 0;
    int slot = 0;
    TouchPhase phase = TouchPhase::None;
    glm::vec2 position{0.0f};
    glm::vec2 startPosition{0.0f};
    glm::vec2 delta{0.0f};  // movement in this frame
    double startTime = 0;   // real time at which the finger went down
    bool IsInProgress() const {
        return phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary;
    }
};

class Touchscreen : public InputDevice {
public:
    Touchscreen(InputSystem& system, int id, std::string name, bool isVirtual);

    // The touches of this frame (in progress, or ended in this frame), in slot order.
    std::span<const Touch> Touches() const { return {_listed.data(), _listedCount}; }
    const Touch& Slot(int slot) const { return _slots[static_cast<size_t>(slot)]; }
    // The touch in slot 0 (phase None when no finger is there).
    const Touch& PrimaryTouch() const { return _slots[0]; }

    // Finger `touchId` went down / moved / went up at `position` (screen pixels, y up).
    void QueueTouch(int touchId, TouchPhase phase, glm::vec2 position, InputSource source = InputSource::Code);

protected:
    void BeginFrame() override;
    ValueRange Apply(const InputEvent& event, double now) override;

private:
    int FindActive(int touchId) const;
    void Relist();

    std::array<Touch, TouchControl::MaxTouches> _slots{};
    std::array<Touch, TouchControl::MaxTouches> _listed{};
    size_t _listedCount = 0;
    bool _warnedFull = false;
};

}  // namespace Engine
