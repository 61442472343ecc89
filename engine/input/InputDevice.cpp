/*
 * Keeps one device's control values in a flat float array and turns applied events into new values
 * and press or release stamps. QueueValue and QueueDelta only hand an event to the InputSystem;
 * its next update calls Apply, which writes the floats, notes button edges and returns the range
 * whose readers need evaluating. The stamps are compared with the system's frame counter, so the
 * "this frame" answers lapse by themselves when the counter moves on.
 */
#include "engine/input/InputDevice.h"

#include "engine/input/ControlLayout.h"
#include "engine/input/InputSystem.h"

namespace Engine {

InputDevice::InputDevice(InputSystem& system, DeviceKind kind, int id, std::string name, bool isVirtual)
    : _system(&system), _kind(kind), _id(id), _name(std::move(name)), _virtual(isVirtual) {
    // The three arrays have the same length, so one offset indexes a value and both of its stamps.
    const uint16_t count = ControlLayout::For(kind).ValueCount();
    _values.assign(count, 0.0f);
    _pressFrame.assign(count, 0);
    _releaseFrame.assign(count, 0);
}

uint32_t InputDevice::CurrentFrame() const { return _system->GetFrame(); }

bool InputDevice::IsPressed(uint16_t offset) const {
    return offset < _values.size() && _values[offset] >= _system->settings.pressPoint;
}
bool InputDevice::WasPressedThisFrame(uint16_t offset) const {
    // 0 is the stamp of a value that has had no edge yet, so a match at frame 0 must not count.
    return offset < _pressFrame.size() && _pressFrame[offset] == CurrentFrame() && CurrentFrame() != 0;
}
bool InputDevice::WasReleasedThisFrame(uint16_t offset) const {
    return offset < _releaseFrame.size() && _releaseFrame[offset] == CurrentFrame() && CurrentFrame() != 0;
}
bool InputDevice::WasUpdatedThisFrame() const { return _updatedFrame == CurrentFrame() && CurrentFrame() != 0; }

void InputDevice::QueueValue(const ControlPath& control, glm::vec2 value, InputSource source) {
    InputEvent e;
    e.type = InputEventType::SetValue;
    e.source = source;
    e.deviceId = _id;
    e.control = control;
    e.value = value;
    _system->Queue(e);
}

void InputDevice::QueueDelta(const ControlPath& control, glm::vec2 delta, InputSource source) {
    InputEvent e;
    e.type = InputEventType::AddDelta;
    e.source = source;
    e.deviceId = _id;
    e.control = control;
    e.value = delta;
    _system->Queue(e);
}

// InputSystem::Update zeroes the delta controls itself just before this call, which leaves the
// base class nothing to do.
void InputDevice::BeginFrame() {}

ControlPath InputDevice::PathAt(uint16_t offset) const {
    ControlPath p;
    p.device = _kind;
    p.offset = offset;
    if (const ControlInfo* info = ControlLayout::For(_kind).AtOffset(offset)) {
        p.size = info->size;
        p.kind = info->kind;
    }
    return p;
}

// Compares the values just before and after a write. The release threshold is a share of the press
// point: with 0.5 and a ratio of 0.75 it is 0.375, so a drop from 0.6 to 0.3 stamps a release
// while 0.6 to 0.4 stamps nothing.
void InputDevice::NoteButtonEdges(uint16_t offset, uint16_t count, const float* before) {
    const float press = _system->settings.pressPoint;
    const float release = press * _system->settings.releaseRatio;
    const uint32_t frame = CurrentFrame();
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t o = static_cast<uint16_t>(offset + i);
        if (before[i] < press && _values[o] >= press) _pressFrame[o] = frame;
        else if (before[i] >= release && _values[o] < release) _releaseFrame[o] = frame;
    }
}

void InputDevice::Write(const ControlPath& control, glm::vec2 value) {
    // Old values are copied first because the write replaces them. The second is read only for
    // two-value controls, as a one-value control may be the last in the array.
    float before[2] = {_values[control.offset], control.size == 2 ? _values[control.offset + 1] : 0.0f};
    control.Write(_values.data(), value);
    NoteButtonEdges(control.offset, control.size, before);
}

ValueRange InputDevice::Apply(const InputEvent& event, double) {
    const ControlPath& c = event.control;
    // An empty range makes InputSystem::ApplyEvent stop without notifying listeners or actions.
    // The bounds check also covers Write, which does none.
    if (event.type == InputEventType::Touch || c.device != _kind || c.offset + c.size > _values.size()) return {};
    if (event.type == InputEventType::AddDelta) {
        const glm::vec2 now = c.Read(_values.data());
        // Deltas add up over the frame; a component adds to its own axis only.
        glm::vec2 sum = c.Dimensions() == 2 ? now + event.value : glm::vec2(now.x + event.value.x, 0.0f);
        if (c.component == ControlComponent::Whole || c.component == ControlComponent::X ||
            c.component == ControlComponent::Y) {
            Write(c, sum);
        } else {
            // A direction: add along the signed axis so "scroll/down 120" means 120 downwards.
            const bool negative = c.component == ControlComponent::Down || c.component == ControlComponent::Left;
            const bool vertical = c.component == ControlComponent::Up || c.component == ControlComponent::Down;
            float* axis = _values.data() + c.offset + (vertical ? 1 : 0);
            // Copied before the axis changes, so that NoteButtonEdges can compare both values of
            // the pair.
            float before[2] = {_values[c.offset], _values[c.offset + 1]};
            *axis += negative ? -event.value.x : event.value.x;
            NoteButtonEdges(c.offset, 2, before);
        }
    } else {
        Write(c, event.value);
    }
    // Marks that an event arrived, even if the value stayed the same.
    _updatedFrame = CurrentFrame();
    return {c.offset, c.size};
}

// Leaves the edge stamps alone. The result lets RemoveDevice skip evaluating actions when
// everything was already 0.
bool InputDevice::ClearAll() {
    bool changed = false;
    for (float& v : _values) {
        changed = changed || v != 0.0f;
        v = 0.0f;
    }
    return changed;
}

}  // namespace Engine
