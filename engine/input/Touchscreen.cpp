/*
 * Keeps a fixed table of touch slots in step with finger events and mirrors each slot into float
 * control values. QueueTouch only queues an event on the InputSystem; Apply later finds or claims
 * a slot, updates it and writes its values. BeginFrame ages the phases left from the previous
 * frame, so it has to run before the new frame's events are applied. Touches() reads a separate
 * compact copy of the slots, which Relist must rebuild after a change.
 */
#include "engine/input/Touchscreen.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace Engine {

Touchscreen::Touchscreen(InputSystem& system, int id, std::string name, bool isVirtual)
    : InputDevice(system, DeviceKind::Touchscreen, id, std::move(name), isVirtual) {
    for (int i = 0; i < TouchControl::MaxTouches; ++i) _slots[static_cast<size_t>(i)].slot = i;
}

void Touchscreen::QueueTouch(int touchId, TouchPhase phase, glm::vec2 position, InputSource source) {
    InputEvent e;
    e.type = InputEventType::Touch;
    e.source = source;
    e.deviceId = Id();
    e.touchId = touchId;
    e.touchPhase = phase;
    e.value = position;
    _system->Queue(e);
}

void Touchscreen::BeginFrame() {
    InputDevice::BeginFrame();  // touch deltas
    bool changed = false;
    for (Touch& t : _slots) {
        switch (t.phase) {
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                // A slot becomes free only here, so a finger that lands in the frame in which
                // another lifted takes a different slot and the ended touch stays readable.
                t.phase = TouchPhase::None;
                changed = true;
                break;
            case TouchPhase::Began:
            case TouchPhase::Moved:
                t.phase = TouchPhase::Stationary;
                changed = true;
                break;
            default: break;
        }
        t.delta = {0.0f, 0.0f};
    }
    if (changed) Relist();
}

int Touchscreen::FindActive(int touchId) const {
    for (const Touch& t : _slots)
        if (t.IsInProgress() && t.touchId == touchId) return t.slot;
    return -1;
}

ValueRange Touchscreen::Apply(const InputEvent& event, double now) {
    if (event.type != InputEventType::Touch) return InputDevice::Apply(event, now);
    int slot = FindActive(event.touchId);
    TouchPhase phase = event.touchPhase;
    if (phase == TouchPhase::Began && slot >= 0) phase = TouchPhase::Moved;  // a repeated down is a move
    if (phase == TouchPhase::Began) {
        for (const Touch& t : _slots)
            if (t.phase == TouchPhase::None) {
                slot = t.slot;
                break;
            }
        if (slot < 0) {
            if (!_warnedFull)
                Log::Warning("Touchscreen: more than {} fingers down; extra touches are ignored",
                             TouchControl::MaxTouches);
            // The flag stays set, so the warning is logged once rather than for each extra finger.
            _warnedFull = true;
            return {};
        }
    }
    if (slot < 0) return {};  // a move or lift of a finger we never saw go down (or dropped)

    Touch& t = _slots[static_cast<size_t>(slot)];
    const uint16_t base = TouchControl::SlotOffset(slot);
    float before[TouchControl::Stride];
    // The old values have to be copied before the switch overwrites them, because NoteButtonEdges
    // gets them to work out the press edges.
    for (int i = 0; i < TouchControl::Stride; ++i) before[i] = _values[base + i];
    float* v = _values.data() + base;
    switch (phase) {
        case TouchPhase::Began:
            t = Touch{event.touchId, slot, TouchPhase::Began, event.value, event.value, {0.0f, 0.0f}, now};
            v[TouchControl::Press] = 1.0f;
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // Several moves in one frame add up: 10 to 14 to 19 gives 4 + 5 = 9. The delta needs
            // the old position, so it comes first.
            t.delta += event.value - t.position;
            t.position = event.value;
            // A finger that lands and moves within one frame still reads as Began until the next
            // BeginFrame.
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            t.delta += event.value - t.position;
            t.position = event.value;
            t.phase = phase;
            v[TouchControl::Press] = 0.0f;
            break;
        case TouchPhase::None: return {};
    }
    v[TouchControl::Position] = t.position.x;
    v[TouchControl::Position + 1] = t.position.y;
    v[TouchControl::Delta] = t.delta.x;
    v[TouchControl::Delta + 1] = t.delta.y;
    NoteButtonEdges(base, TouchControl::Stride, before);
    _updatedFrame = CurrentFrame();
    Relist();
    return {base, TouchControl::Stride};
}

void Touchscreen::Relist() {
    _listedCount = 0;
    for (const Touch& t : _slots)
        if (t.phase != TouchPhase::None) _listed[_listedCount++] = t;
}

}  // namespace Engine
