#pragma once
// A device's state for the current frame: one float per control value, plus the frame in which
// each button last went down and up. Changes are queued through the InputSystem and applied in
// its next update, so hardware, scripts, tests and on-screen controls all take the same road.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/ControlPath.h"
#include "engine/input/InputEvent.h"

namespace Engine {

class InputSystem;

// The values of one device that an applied event changed; actions reading them are evaluated.
struct ValueRange {
    uint16_t offset = 0;
    uint16_t count = 0;
};

class InputDevice {
public:
    InputDevice(InputSystem& system, DeviceKind kind, int id, std::string name, bool isVirtual);
    virtual ~InputDevice() = default;
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    DeviceKind GetKind() const { return _kind; }
    int Id() const { return _id; }
    const std::string& Name() const { return _name; }
    // Fed by on-screen controls rather than hardware.
    bool IsVirtual() const { return _virtual; }
    InputSystem& System() const { return *_system; }

    const float* Values() const { return _values.data(); }
    glm::vec2 Read(const ControlPath& path) const { return path.Read(_values.data()); }
    float Value(uint16_t offset) const { return _values[offset]; }
    // At or beyond the press point (one-value controls).
    bool IsPressed(uint16_t offset) const;
    bool WasPressedThisFrame(uint16_t offset) const;
    bool WasReleasedThisFrame(uint16_t offset) const;
    // Some event reached this device in the current frame.
    bool WasUpdatedThisFrame() const;

    // Queued; applied at the next input update.
    void QueueValue(const ControlPath& control, glm::vec2 value, InputSource source = InputSource::Code);
    void QueueDelta(const ControlPath& control, glm::vec2 delta, InputSource source = InputSource::Code);

protected:
    friend class InputSystem;
    // Start of a frame: delta controls return to 0 (the InputSystem re-evaluates what read them).
    virtual void BeginFrame();
    // Applies one event; returns the values it changed.
    virtual ValueRange Apply(const InputEvent& event, double now);
    // Every value to 0 (the device is going away); returns whether anything changed.
    bool ClearAll();

    void Write(const ControlPath& control, glm::vec2 value);
    void NoteButtonEdges(uint16_t offset, uint16_t count, const float* before);
    uint32_t CurrentFrame() const;
    ControlPath PathAt(uint16_t offset) const;

    InputSystem* _system;
    DeviceKind _kind;
    int _id;
    std::string _name;
    bool _virtual;
    std::vector<float> _values;
    std::vector<uint32_t> _pressFrame;
    std::vector<uint32_t> _releaseFrame;
    uint32_t _updatedFrame = 0;
};

}  // namespace Engine
