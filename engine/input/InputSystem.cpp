/*
 * Owns the devices and the ordered list of enabled actions, and carries queued changes from one to
 * the other once per update. Update applies each queued event to its device, then evaluates the
 * actions that read the changed values. Callbacks may enable, disable or queue things meanwhile:
 * the action list keeps its positions until the outermost iteration ends, and new events go to a
 * separate buffer.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputCommand.h"

namespace Engine {

SANDBOX_SUBSYSTEM(InputSystem, 10);

InputSystem::InputSystem() { Init(); }

InputSystem::InputSystem(World& world) : _world(&world) { Init(); }

void InputSystem::Init() {
    // Sized once so that steady-state frames never grow them.
    _queue.reserve(256);
    _processing.reserve(256);
    _resets.reserve(64);
    _actions.reserve(64);
    _added.reserve(16);
    // The casts hold because AddDevice creates the class that matches the kind. RemoveDevice
    // refuses these three, so the pointers stay valid as long as the system lives.
    _keyboard = static_cast<Keyboard*>(&AddDevice(DeviceKind::Keyboard, "Keyboard"));
    _mouse = static_cast<Mouse*>(&AddDevice(DeviceKind::Mouse, "Mouse"));
    _touchscreen = static_cast<Touchscreen*>(&AddDevice(DeviceKind::Touchscreen, "Touchscreen"));
    // A system serves only the sets made for it: a set that outlived its World is not taken
    // over by another one, so two Worlds never read each other's actions.
}

InputSystem::~InputSystem() {
    // An asset may outlive this system and must not keep a pointer to it.
    for (InputActionAsset* asset : InputActionAsset::Live())
        if (asset->_system == this) asset->AttachTo(nullptr);
}

void InputSystem::AddLoopSteps(PlayerLoopSystem& loop) {
    // The step uses this system and its World, so both must exist whenever the loop runs it.
    loop.InsertStep(LoopPhase::Input, {"InputUpdate", [this] { Update(_world->GetClock().realtimeSinceStartup); }});
}

// ---------------------------------------------------------------- devices

InputDevice& InputSystem::AddDevice(DeviceKind kind, std::string name, bool isVirtual) {
    // Ids count up and are not handed out again, so an event queued for a removed device finds
    // nothing instead of reaching a newer one.
    const int id = _nextDeviceId++;
    std::unique_ptr<InputDevice> device;
    switch (kind) {
        case DeviceKind::Keyboard: device = std::make_unique<Keyboard>(*this, id, std::move(name), isVirtual); break;
        case DeviceKind::Mouse: device = std::make_unique<Mouse>(*this, id, std::move(name), isVirtual); break;
        case DeviceKind::Gamepad: device = std::make_unique<Gamepad>(*this, id, std::move(name), isVirtual); break;
        case DeviceKind::Touchscreen:
            device = std::make_unique<Touchscreen>(*this, id, std::move(name), isVirtual);
            break;
    }
    InputDevice& ref = *device;
    _devices.push_back(std::move(device));
    _byKind[static_cast<int>(kind)].push_back(&ref);
    // Sent once the device is in both lists, so a listener can already look it up.
    OnDeviceChanged.Invoke(ref, true);
    return ref;
}

void InputSystem::RemoveDevice(InputDevice& device) {
    if (&device == _keyboard || &device == _mouse || &device == _touchscreen) {
        Log::Warning("InputSystem: the main {} stays; only extra devices can be removed", ToString(device.GetKind()));
        return;
    }
    auto owned = std::find_if(_devices.begin(), _devices.end(), [&](auto& d) { return d.get() == &device; });
    if (owned == _devices.end()) return;
    // Listeners hear of the removal while the device is still listed and holds its last values.
    OnDeviceChanged.Invoke(device, false);
    const DeviceKind kind = device.GetKind();
    auto& list = _byKind[static_cast<int>(kind)];
    list.erase(std::remove(list.begin(), list.end(), &device), list.end());
    // An emptied slot makes VirtualDevice create a new device next time instead of returning a
    // destroyed one.
    for (InputDevice*& v : _virtual)
        if (v == &device) v = nullptr;
    // Gone from the lists first, so the re-evaluation below no longer reads it.
    if (device.ClearAll()) EvaluateTrigger({kind, 0, ControlLayout::For(kind).ValueCount()});
    // Keeps the device alive until the function returns, so it is destroyed after its slot has
    // left the list.
    std::unique_ptr<InputDevice> keep = std::move(*owned);
    _devices.erase(owned);
}

InputDevice* InputSystem::FindDevice(int id) const {
    for (const auto& d : _devices)
        if (d->Id() == id) return d.get();
    return nullptr;
}

Gamepad* InputSystem::GetGamepad() const {
    // Returns the first gamepad added that is not fed by on-screen controls.
    for (InputDevice* d : _byKind[static_cast<int>(DeviceKind::Gamepad)])
        if (!d->IsVirtual()) return static_cast<Gamepad*>(d);
    return nullptr;
}

InputDevice& InputSystem::VirtualDevice(DeviceKind kind) {
    // A reference to the slot, so the device made on first use is remembered for later calls.
    InputDevice*& v = _virtual[static_cast<int>(kind)];
    if (!v) v = &AddDevice(kind, fmt::format("OnScreen{}", ToString(kind)), true);
    return *v;
}

InputDevice* InputSystem::DefaultDevice(DeviceKind kind) {
    switch (kind) {
        case DeviceKind::Keyboard: return _keyboard;
        case DeviceKind::Mouse: return _mouse;
        case DeviceKind::Touchscreen: return _touchscreen;
        // Without a non-virtual gamepad this adds one, which also raises OnDeviceChanged, so
        // scripted input has a device to go to.
        case DeviceKind::Gamepad:
            if (Gamepad* g = GetGamepad()) return g;
            return &AddDevice(DeviceKind::Gamepad, "ScriptGamepad");
    }
    return nullptr;
}

// ---------------------------------------------------------------- feeding

void InputSystem::Queue(const InputEvent& event) { _queue.push_back(event); }

// Shared path of Press, Release, SetValue and AddDelta. A path that fails to parse or does not
// suit the call is logged and reported, and nothing is queued.
bool InputSystem::QueuePath(std::string_view path, glm::vec2 value, bool delta, bool needsButton, InputSource source,
                            std::string* outError) {
    InputEvent e;
    // Kept locally so that the log has the text even when the caller passes no outError.
    std::string error;
    if (!ControlPath::TryParse(path, e.control, &error)) {
        Log::Error("InputSystem: {}", error);
        if (outError) *outError = std::move(error);
        return false;
    }
    const char* problem = nullptr;
    if (needsButton && (e.control.Dimensions() != 1 || e.control.IsDelta())) problem = "is not a button or axis";
    else if (delta && !e.control.IsDelta()) problem = "is not a delta control";
    else if (!delta && e.control.IsDelta()) problem = "is a delta control; add to it with AddDelta";
    if (problem) {
        error = fmt::format("{} {}", e.control.ToString(), problem);
        Log::Error("InputSystem: {}", error);
        if (outError) *outError = std::move(error);
        return false;
    }
    e.type = delta ? InputEventType::AddDelta : InputEventType::SetValue;
    e.source = source;
    e.value = value;
    // The device is chosen now, not when the event is applied.
    e.deviceId = DefaultDevice(e.control.device)->Id();
    Queue(e);
    return true;
}

// True means the change was queued; device values and actions follow at the next Update.
bool InputSystem::Press(std::string_view path, InputSource source, std::string* outError) {
    return QueuePath(path, {1.0f, 0.0f}, false, true, source, outError);
}
bool InputSystem::Release(std::string_view path, InputSource source, std::string* outError) {
    return QueuePath(path, {0.0f, 0.0f}, false, true, source, outError);
}
bool InputSystem::SetValue(std::string_view path, glm::vec2 value, InputSource source, std::string* outError) {
    return QueuePath(path, value, false, false, source, outError);
}
bool InputSystem::AddDelta(std::string_view path, glm::vec2 delta, InputSource source, std::string* outError) {
    return QueuePath(path, delta, true, false, source, outError);
}

bool InputSystem::ApplyCommand(std::string_view line, InputSource source, std::string* outError) {
    InputCommand command;
    if (!InputCommand::Parse(line, command, outError)) return false;
    ApplyCommand(command, source);
    return true;
}

void InputSystem::ApplyCommand(const InputCommand& command, InputSource source) {
    InputEvent e = command.event;
    e.source = source;
    // The control must already name its device kind, touches included, since that picks the
    // device.
    e.deviceId = DefaultDevice(e.control.device)->Id();
    Queue(e);
}

std::string InputSystem::FormatCommand(const InputEvent& event) { return InputCommand::Format(event); }

// ---------------------------------------------------------------- actions

int InputSystem::EnabledActionCount() const {
    // Counts actions still waiting to join and skips the holes left by Unregister, so the number
    // is right inside callbacks too.
    int n = static_cast<int>(_added.size());
    for (InputAction* a : _actions) n += a != nullptr;
    return n;
}

void InputSystem::Register(InputAction* action) {
    // Inserting now would shift entries under a running loop, so the action waits for
    // EndIteration.
    if (_iterating > 0) {
        _added.push_back(action);
        return;
    }
    // upper_bound places an action after those of equal order, so ties keep their registration
    // order. The comparison dereferences the entries, so the list must hold no holes here.
    auto at = std::upper_bound(_actions.begin(), _actions.end(), action,
                               [](InputAction* a, InputAction* b) { return a->Order() < b->Order(); });
    _actions.insert(at, action);
}

void InputSystem::Unregister(InputAction* action) {
    // An action enabled and disabled within one iteration is dropped here and never joins the
    // list.
    _added.erase(std::remove(_added.begin(), _added.end(), action), _added.end());
    auto it = std::find(_actions.begin(), _actions.end(), action);
    if (it == _actions.end()) return;
    // Erasing would move the next action into this position and the running loop would skip it; a
    // null entry keeps the positions.
    if (_iterating > 0) {
        *it = nullptr;
        _holes = true;
    } else {
        _actions.erase(it);
    }
}

void InputSystem::EndIteration() {
    // Iterations nest, for instance when a callback removes a device; only the outermost one may
    // change the list.
    if (--_iterating > 0) return;
    // Holes go before the waiting actions are added, because Register's search would dereference
    // them. The counter is 0 by now, so Register inserts instead of deferring again.
    if (_holes) {
        std::erase(_actions, nullptr);
        _holes = false;
    }
    if (!_added.empty()) {
        for (InputAction* a : _added) Register(a);
        _added.clear();
    }
}

void InputSystem::EvaluateTrigger(const InputTrigger& trigger) {
    BeginIteration();
    // Actions registered by a callback join at the end of the iteration; they were enabled
    // after this change and must not see it.
    for (size_t i = 0; i < _actions.size(); ++i) {
        // Fetched afresh at each step, since an earlier callback may have cleared this entry.
        InputAction* a = _actions[i];
        if (a && a->Reads(trigger)) a->Evaluate(&trigger, _now);
    }
    EndIteration();
}

void InputSystem::ApplyEvent(const InputEvent& event) {
    InputDevice* device = FindDevice(event.deviceId);
    if (!device) return;  // removed after the event was queued
    const ValueRange changed = device->Apply(event, _now);
    if (changed.count == 0) return;
    // Listeners see the device already changed, but the actions not yet evaluated.
    OnEventApplied.Invoke(event);
    EvaluateTrigger({device->GetKind(), changed.offset, changed.count});
}

void InputSystem::Update(double now) {
    // Raised before anything is applied, so new press and release stamps carry this frame's number
    // and older ones stop matching.
    ++_frame;
    _now = now;

    // Deltas from the previous frame end now. They are cleared quietly and the actions that
    // read them are evaluated after this frame's events, so continuous motion keeps an action
    // performed instead of canceling and restarting it every frame.
    _resets.clear();
    for (const auto& device : _devices) {
        const ControlLayout& layout = ControlLayout::For(device->GetKind());
        for (uint16_t index : layout.DeltaControls()) {
            const ControlInfo& info = layout.Controls()[index];
            // The code below treats a delta control as two adjacent floats, so the layout must
            // give each one two values.
            float* v = device->_values.data() + info.offset;
            // A control that did not move needs no evaluation later.
            if (v[0] == 0.0f && v[1] == 0.0f) continue;
            v[0] = v[1] = 0.0f;
            _resets.push_back({device->GetKind(), info.offset, info.size});
        }
        device->BeginFrame();
    }

    BeginIteration();
    // Actions get the new time before any of this frame's events are applied.
    for (size_t i = 0; i < _actions.size(); ++i)
        if (InputAction* a = _actions[i]) a->Tick(now);
    EndIteration();

    // Events queued by callbacks below wait for the next update, so a handler that feeds a
    // device cannot loop within one frame.
    std::swap(_queue, _processing);
    // The swap left _queue with the buffer emptied last time, so callbacks can queue without
    // disturbing this loop, and both buffers keep their capacity.
    for (const InputEvent& e : _processing) ApplyEvent(e);
    _processing.clear();

    // If the mouse moved by 5 last frame and by 3 now, the event above evaluates its readers with
    // 3 and this pass reads 3 again. If it stopped, this pass is where they see 0.
    for (const InputTrigger& t : _resets) EvaluateTrigger(t);
}

}  // namespace Engine
