/*
 * Turns device values into Started, Performed and Canceled callbacks for one action. Evaluate
 * samples the bindings, updates the press state, then lets StepDefault treat the bindings without
 * interactions as one group and StepTap treat each tap binding by itself; Tick runs the deferred
 * initial check and ends taps held too long. They share _driver, which names the current owner of
 * the phases. Callbacks may disable the action, so code that continues after Fire must check its
 * result or _epoch first. Evaluation needs the action both enabled and registered.
 */
#include "engine/input/InputAction.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"

namespace Engine {

// Keeps pointers into the description rather than copies, so the description must outlive the
// action and its binding list must not move. Only the map's bindings whose action equals index are
// taken, so a binding's number here is its place among this action's own bindings, not in the map.
InputAction::InputAction(InputActionMap& map, const InputActionDescriptionEntry& desc,
                         const InputMapDescription& mapDesc, int index, uint64_t order)
    : _map(&map), _desc(&desc), _order(order) {
    for (const InputBindingDescription& b : mapDesc.bindings) {
        if (b.action != index) continue;
        BindingState state;
        state.desc = &b;
        state.control = b.control;
        for (const InputPartDescription& part : b.parts) state.parts.push_back(part.path);
        // The binding's own interaction wins; the action's is the fallback.
        state.interaction = b.interaction.type != InteractionType::None ? b.interaction : desc.interaction;
        _hasInteractions = _hasInteractions || state.interaction.type != InteractionType::None;
        _bindings.push_back(state);
    }
    MarkReads();
}

// Rebuilds the per-device bit sets that Reads tests, so it must run after every change of a
// control. A path at offset 4 with size 2 sets bits 4 and 5.
void InputAction::MarkReads() {
    for (auto& bits : _reads) bits.reset();
    auto mark = [&](const ControlPath& p) {
        for (int i = 0; i < p.size; ++i) _reads[static_cast<int>(p.device)].set(p.offset + static_cast<size_t>(i));
    };
    for (const BindingState& b : _bindings) {
        if (b.desc->IsComposite())
            for (const ControlPath& part : b.parts) mark(part);
        else mark(b.control);
    }
}

bool InputAction::OverrideBinding(int index, std::string_view path, std::string* outError) {
    return OverrideBinding(index, -1, path, outError);
}

// Every check comes before the first change, and the path is parsed into a local copy, so a failed
// call leaves the binding as it was. A plain binding has an empty parts list, so asking for its
// part 0 fails as well.
bool InputAction::OverrideBinding(int index, int part, std::string_view path, std::string* outError) {
    auto fail = [&](std::string why) {
        if (outError) *outError = std::move(why);
        return false;
    };
    if (index < 0 || index >= BindingCount())
        return fail(fmt::format("action \"{}\" has no binding {}", Name(), index));
    BindingState& b = _bindings[static_cast<size_t>(index)];
    if (part < 0 && b.desc->IsComposite())
        return fail(fmt::format("binding {} of \"{}\" is a composite", index, Name()));
    if (part >= 0 && part >= static_cast<int>(b.parts.size()))
        return fail(fmt::format("binding {} of \"{}\" has no part {}", index, Name(), part));
    const ControlPath& original = part < 0 ? b.desc->control : b.desc->parts[static_cast<size_t>(part)].path;
    ControlPath control = original;
    if (!path.empty()) {
        std::string error;
        if (!ControlPath::TryParse(path, control, &error)) return fail(error);
        if (control.device != original.device)
            return fail(
                fmt::format("\"{}\" is on another kind of device than binding {} of \"{}\"", path, index, Name()));
    }
    // A change under a held control would leave the action pressed by a key nobody holds.
    const bool wasEnabled = _enabled;
    // Disabling sends Canceled if the action was in progress. Enabling again below applies the
    // usual rule for controls already held.
    if (wasEnabled) Disable();
    (part < 0 ? b.control : b.parts[static_cast<size_t>(part)]) = control;
    MarkReads();
    if (wasEnabled) Enable();
    return true;
}

// System() goes through the map to its asset, so both must still be alive if _registered is set.
// The asset's destructor clears the flag beforehand.
InputAction::~InputAction() {
    if (_registered)
        if (InputSystem* s = System()) s->Unregister(this);
}

InputSystem* InputAction::System() const { return _map->GetAsset().System(); }

uint32_t InputAction::Frame() const {
    InputSystem* s = System();
    return s ? s->GetFrame() : 0;
}

float InputAction::PressPoint() const {
    InputSystem* s = System();
    return s ? s->settings.pressPoint : 0.5f;
}

float InputAction::ReleasePoint(float pressPoint) const {
    InputSystem* s = System();
    return pressPoint * (s ? s->settings.releaseRatio : 0.75f);
}

// Frame stamp 0 means "has not happened", which keeps a fresh action from matching the frame 0
// that Frame() returns without a system.
bool InputAction::WasPressedThisFrame() const { return _pressedFrame != 0 && _pressedFrame == Frame(); }
bool InputAction::WasReleasedThisFrame() const { return _releasedFrame != 0 && _releasedFrame == Frame(); }
bool InputAction::WasPerformedThisFrame() const { return _performedFrame != 0 && _performedFrame == Frame(); }

// Logs once per action, since a mistaken read would otherwise repeat on every call. Names is
// indexed by the control type, so its order must follow that enum.
void InputAction::ReportTypeMismatch(const char* asked) const {
    if (_typeMismatchReported) return;
    _typeMismatchReported = true;
    static constexpr const char* Names[] = {"button", "axis", "vector2"};
    Log::Error("InputAction \"{}\": ReadValue<{}> on a {} action; read it as {}", Name(), asked,
               Names[static_cast<int>(ControlType())],
               ControlType() == InputControlType::Vector2 ? "glm::vec2" : "float");
}

// Strength without sign: an axis at -0.8 gives 0.8, and a vector (0.3, 0.4) gives 0.5.
float InputAction::Magnitude(glm::vec2 v) const {
    return ControlType() == InputControlType::Vector2 ? std::sqrt(v.x * v.x + v.y * v.y) : std::fabs(v.x);
}

// ---------------------------------------------------------------- enable / attach

void InputAction::Enable() {
    if (_enabled) return;
    _enabled = true;
    // Both Enable and Disable advance the epoch, so a callback that disables and re-enables the
    // action is still noticed even though _enabled reads true again.
    ++_epoch;
    ResetRuntime();
    _phase = InputActionPhase::Waiting;
    Attach();
}

void InputAction::Disable() {
    if (!_enabled) return;
    // Must be read before the phase changes below, or the cancel would be lost.
    const bool wasInProgress = IsInProgress();
    _enabled = false;
    ++_epoch;
    if (_registered)
        if (InputSystem* s = System()) s->Unregister(this);
    _registered = false;
    ResetRuntime();
    _phase = InputActionPhase::Disabled;
    // The callback runs last, when the action is already unregistered and reset, so a handler may
    // call Enable again. The context keeps its zero value and null device.
    if (wasInProgress) {
        CallbackContext ctx;
        ctx.action = this;
        ctx.phase = InputActionPhase::Canceled;
        ctx.time = ctx.startTime = _startTime;
        if (InputSystem* s = System()) ctx.time = s->GetTime();
        OnCanceled.Invoke(ctx);
    }
}

// Called from Enable and when the asset gets a system, so whichever comes second does the
// registering. With an initial state check, held controls are evaluated on the next Tick;
// otherwise they are suppressed.
void InputAction::Attach() {
    InputSystem* s = System();
    if (!_enabled || _registered || !s) return;
    s->Register(this);
    _registered = true;
    if (_desc->initialStateCheck) _pendingInitialCheck = true;
    else SuppressHeldBindings();
}

void InputAction::Detach() {
    // The system is going away: its devices are gone, so nothing is held any more. What was
    // enabled stays enabled and resumes on the next system.
    _registered = false;
    // Clears the progress without a Canceled callback, unlike Disable.
    ResetRuntime();
    if (_enabled) _phase = InputActionPhase::Waiting;
}

// Leaves _startTime and the frame stamps alone: Disable still needs the start time for its
// callback, and a press made earlier in this frame still answers true.
void InputAction::ResetRuntime() {
    _pendingInitialCheck = false;
    _driver = NoDriver;
    _defaultBinding = -1;
    _defaultActive = false;
    _pressed = false;
    _value = glm::vec2(0.0f);
    for (BindingState& b : _bindings) {
        b.suppressed = false;
        b.tap = TapState::Idle;
        b.sample = Sample{};
    }
}

void InputAction::SuppressHeldBindings() {
    // Without an initial state check a control already held at enable time is ignored until it
    // changes; otherwise enabling with a key down would look like a fresh press.
    for (BindingState& b : _bindings)
        if (SampleBinding(b).magnitude > 0.0f) b.suppressed = true;
}

// ---------------------------------------------------------------- sampling

bool InputAction::Reads(const InputTrigger& t) const {
    const auto& bits = _reads[static_cast<int>(t.kind)];
    // The end is clamped because bitset::test throws for an index outside the set.
    const int end = std::min<int>(t.offset + t.count, MaxControlValues);
    for (int i = t.offset; i < end; ++i)
        if (bits.test(static_cast<size_t>(i))) return true;
    return false;
}

bool InputAction::BindingReads(const BindingState& b, const InputTrigger& t) const {
    // Half-open ranges overlap only if each starts before the other ends. A control covering 2 and
    // 3 does not overlap a trigger at 4 with count 1, since 4 < 4 is false.
    auto overlaps = [&](const ControlPath& p) {
        return p.device == t.kind && p.offset < t.offset + t.count && t.offset < p.offset + p.size;
    };
    if (!b.desc->IsComposite()) return overlaps(b.control);
    for (const InputPartDescription& part : b.desc->parts)
        if (overlaps(part.path)) return true;
    return false;
}

// Reads every device of the needed kind and keeps the strongest result. Strength is measured after
// the binding's processors but before the action's, so action processors change the reported value
// and not whether a press point is reached.
InputAction::Sample InputAction::SampleBinding(const BindingState& b) const {
    Sample best;
    InputSystem* s = System();
    if (!s) return best;
    const InputBindingDescription& d = *b.desc;
    const bool vectorAction = ControlType() == InputControlType::Vector2;

    if (!d.IsComposite()) {
        const ControlPath& control = b.control;
        const bool twoD = control.Dimensions() == 2;
        for (const InputDevice* device : s->Devices(control.device)) {
            glm::vec2 v = device->Read(control);
            for (const InputProcessor& p : d.processors) v = p.Apply(v);
            // A stick bound to a button actuates by its length.
            if (twoD && !vectorAction) v = {std::sqrt(v.x * v.x + v.y * v.y), 0.0f};
            const float m = Magnitude(v);
            // The first device is taken even at rest, so a zero sample still names its device; on
            // a tie the earlier device stays.
            if (!best.device || m > best.magnitude) best = {v, m, device, control};
        }
        return best;
    }

    float parts[6] = {0, 0, 0, 0, 0, 0};
    // Starts below zero so that the first part read fills in the device and control even when
    // everything is at rest.
    float strongest = -1.0f;
    for (size_t i = 0; i < d.parts.size(); ++i) {
        const InputPartDescription& part = d.parts[i];
        const ControlPath& path = b.parts[i];
        for (const InputDevice* device : s->Devices(path.device)) {
            glm::vec2 v = device->Read(path);
            for (const InputProcessor& p : part.processors) v = p.Apply(v);
            float& slot = parts[static_cast<int>(part.part)];
            // Devices and parts feeding the same slot compete by size and keep their sign: -0.7
            // replaces 0.5. Only x is used, and the part number must stay below 6.
            if (std::fabs(v.x) > std::fabs(slot)) slot = v.x;
            if (std::fabs(v.x) > strongest) {
                strongest = std::fabs(v.x);
                best.device = device;
                best.control = path;
            }
        }
    }
    // Part processors have run by now; the binding's own processors see the combined vector.
    glm::vec2 v = d.composite.Combine(parts);
    for (const InputProcessor& p : d.processors) v = p.Apply(v);
    best.value = v;
    best.magnitude = Magnitude(v);
    return best;
}

glm::vec2 InputAction::ApplyActionProcessors(glm::vec2 v) const {
    for (const InputProcessor& p : _desc->processors) v = p.Apply(v);
    return v;
}

// ---------------------------------------------------------------- evaluation

void InputAction::Begin(double now) { _startTime = now; }

// Sets the phase before the callback so that handlers see the new one. False means the epoch moved
// during the callback, and the phase is then left as the handler's Enable or Disable put it.
bool InputAction::Fire(InputActionPhase phase, glm::vec2 value, const Sample& sample, double now) {
    const uint32_t epoch = _epoch;
    _phase = phase;
    CallbackContext ctx;
    ctx.action = this;
    ctx.phase = phase;
    ctx.device = sample.device;
    ctx.control = sample.control;
    ctx.time = now;
    ctx.startTime = _startTime;
    ctx.value = value;
    switch (phase) {
        case InputActionPhase::Started: OnStarted.Invoke(ctx); break;
        case InputActionPhase::Performed:
            // Stamped before the event, so WasPerformedThisFrame is already true inside the
            // handlers.
            _performedFrame = Frame();
            OnPerformed.Invoke(ctx);
            break;
        case InputActionPhase::Canceled: OnCanceled.Invoke(ctx); break;
        default: break;
    }
    if (epoch != _epoch) return false;
    if (phase == InputActionPhase::Canceled) _phase = InputActionPhase::Waiting;
    return true;
}

// A null trigger means a full check, in which every binding counts as touched. With a trigger, all
// bindings are still sampled, because the winner may be one that did not change.
void InputAction::Evaluate(const InputTrigger* trigger, double now) {
    if (!_enabled || !_registered) return;
    const uint32_t epoch = _epoch;
    int best = -1, passThrough = -1;
    float bestMagnitude = 0.0f, passMagnitude = -1.0f, strongest = 0.0f;
    for (size_t i = 0; i < _bindings.size(); ++i) {
        BindingState& b = _bindings[i];
        const bool touched = !trigger || BindingReads(b, *trigger);
        // Its control has changed since enabling, so from here on the binding counts.
        if (touched && trigger) b.suppressed = false;
        b.sample = b.suppressed ? Sample{} : SampleBinding(b);
        const float m = b.sample.magnitude;
        // Taken before interaction bindings are skipped, so IsPressed covers them too.
        strongest = std::max(strongest, m);
        if (b.interaction.type != InteractionType::None) continue;
        // Ties keep the binding already driving, so two equal keys do not flip the control.
        if (best < 0 || m > bestMagnitude || (m == bestMagnitude && static_cast<int>(i) == _defaultBinding)) {
            best = static_cast<int>(i);
            bestMagnitude = m;
        }
        // passMagnitude starts at -1 so that a touched control that went back to zero is still
        // chosen and reported.
        if (touched && m > passMagnitude) {
            passThrough = static_cast<int>(i);
            passMagnitude = m;
        }
    }

    const float press = PressPoint();
    // Two thresholds stop flicker around one point. With 0.5 and a release ratio of 0.75 the
    // release point is 0.375: 0.5 presses, 0.4 stays pressed, 0.37 releases.
    if (!_pressed && strongest >= press) {
        _pressed = true;
        _pressedFrame = Frame();
    } else if (_pressed && strongest < ReleasePoint(press)) {
        _pressed = false;
        _releasedFrame = Frame();
    }

    // The default group goes first, so it takes ownership if it and a tap binding reach their
    // press points in the same evaluation.
    StepDefault(best, passThrough, now);
    if (epoch != _epoch || !_hasInteractions) return;
    for (size_t i = 0; i < _bindings.size(); ++i)
        if (_bindings[i].interaction.type == InteractionType::Tap && !StepTap(static_cast<int>(i), now)) return;
}

void InputAction::StepDefault(int best, int passThrough, double now) {
    if (best < 0) return;  // every binding has an interaction
    const Sample& s = _bindings[static_cast<size_t>(best)].sample;
    const glm::vec2 v = ApplyActionProcessors(s.value);
    const float m = s.magnitude;
    switch (Type()) {
        case InputActionType::Button: {
            const float press = PressPoint();
            if (!_defaultActive) {
                if (m < press) return;
                // Records that the group is held even when a tap owns the action. A button pressed
                // during a tap therefore does not start late when the tap ends; it has to be
                // released and pressed again.
                _defaultActive = true;
                if (_driver != NoDriver) return;
                _driver = DefaultDriver;
                _defaultBinding = best;
                _value = v;
                Begin(now);
                // A Started handler may disable the action, and then Performed must not follow.
                if (Fire(InputActionPhase::Started, v, s, now)) Fire(InputActionPhase::Performed, v, s, now);
            } else if (m < ReleasePoint(press)) {
                _defaultActive = false;
                if (_driver != DefaultDriver) return;
                _driver = NoDriver;
                _value = glm::vec2(0.0f);
                Fire(InputActionPhase::Canceled, glm::vec2(0.0f), s, now);
            } else if (_driver == DefaultDriver) {
                // Still held: the value and driving binding are refreshed without a callback. If
                // keys A and B are down and A is released, B keeps the strength at 1 and takes
                // over here.
                _defaultBinding = best;
                _value = v;
            }
            return;
        }
        case InputActionType::Value:
            // Any value above zero starts the action; the press point plays no part here.
            if (m > 0.0f) {
                if (_driver == NoDriver) {
                    _driver = DefaultDriver;
                    _defaultBinding = best;
                    _value = v;
                    Begin(now);
                    if (Fire(InputActionPhase::Started, v, s, now)) Fire(InputActionPhase::Performed, v, s, now);
                } else if (_driver == DefaultDriver) {
                    _defaultBinding = best;
                    // Compares the processed value, so input that processors map to the same
                    // result sends nothing.
                    if (v != _value) {
                        _value = v;
                        Fire(InputActionPhase::Performed, v, s, now);
                    }
                }
            } else if (_driver == DefaultDriver) {
                _driver = NoDriver;
                _defaultBinding = -1;
                _value = glm::vec2(0.0f);
                Fire(InputActionPhase::Canceled, glm::vec2(0.0f), s, now);
            }
            return;
        case InputActionType::PassThrough: {
            if (passThrough < 0) return;
            const Sample& p = _bindings[static_cast<size_t>(passThrough)].sample;
            const glm::vec2 pv = ApplyActionProcessors(p.value);
            // Repeats are dropped only once the group is driving, so the first change after
            // enabling is reported even if it is zero.
            if (_driver == DefaultDriver && pv == _value) return;
            if (_driver != NoDriver && _driver != DefaultDriver) return;
            // Only the first report sets the start time; later ones keep it.
            if (_driver == NoDriver) Begin(now);
            _driver = DefaultDriver;
            _defaultBinding = passThrough;
            _value = pv;
            Fire(InputActionPhase::Performed, pv, p, now);
            return;
        }
    }
}

// Advances one tap binding: Idle to Pressed at the press point, then Performed if released in time
// or Canceled if late. The binding's own press point and duration apply when above zero, otherwise
// the system settings. Returns false when a callback changed the epoch and the caller must stop.
bool InputAction::StepTap(int index, double now) {
    BindingState& b = _bindings[static_cast<size_t>(index)];
    InputSystem* s = System();
    const float press = b.interaction.pressPoint > 0 ? b.interaction.pressPoint : PressPoint();
    const float release = ReleasePoint(press);
    const double duration = b.interaction.duration > 0 ? b.interaction.duration : (s ? s->settings.tapTime : 0.2f);
    const float m = b.sample.magnitude;
    switch (b.tap) {
        case TapState::Idle:
            if (m < press) return true;
            // The state advances even when another source owns the action, so this press is
            // followed to its release without sending anything.
            b.tap = TapState::Pressed;
            b.tapStart = now;
            b.tapPeak = b.sample.value;
            if (_driver != NoDriver) return true;
            _driver = index;
            _value = ApplyActionProcessors(b.sample.value);
            Begin(now);
            return Fire(InputActionPhase::Started, _value, b.sample, now);
        case TapState::Pressed:
            // The peak is kept because the value has nearly gone by the time of release: a trigger
            // that reached 0.9 and is let go at 0.1 performs with 0.9.
            if (Magnitude(b.sample.value) > Magnitude(b.tapPeak)) b.tapPeak = b.sample.value;
            if (m >= release) return true;
            b.tap = TapState::Idle;
            if (_driver != index) return true;
            _driver = NoDriver;
            // The small margin keeps rounding from rejecting a release exactly at the limit. With
            // a duration of 0.2, a press at 1.0 released at 1.15 performs, while one released at
            // 1.3 cancels.
            if (now - b.tapStart <= duration + 1e-9) {
                const glm::vec2 v = ApplyActionProcessors(b.tapPeak);
                _value = v;
                if (!Fire(InputActionPhase::Performed, v, b.sample, now)) return false;
                // A tap completes at once: back to waiting for the next one.
                _phase = InputActionPhase::Waiting;
                _value = glm::vec2(0.0f);
                return true;
            }
            _value = glm::vec2(0.0f);
            return Fire(InputActionPhase::Canceled, glm::vec2(0.0f), b.sample, now);
        case TapState::WaitRelease:
            // Timed out earlier; the control must fall below the release point before a new tap
            // can start, or holding it would start one again.
            if (m < release) b.tap = TapState::Idle;
            return true;
    }
    return true;
}

// Covers what depends on time alone, since a control held still brings no change to evaluate.
void InputAction::Tick(double now) {
    if (!_enabled || !_registered) return;
    if (_pendingInitialCheck) {
        // Cleared first so the check runs once; its callbacks may disable the action, hence the
        // second test.
        _pendingInitialCheck = false;
        Evaluate(nullptr, now);
        if (!_enabled || !_registered) return;
    }
    if (!_hasInteractions) return;
    InputSystem* s = System();
    for (size_t i = 0; i < _bindings.size(); ++i) {
        BindingState& b = _bindings[i];
        if (b.interaction.type != InteractionType::Tap || b.tap != TapState::Pressed) continue;
        const double duration = b.interaction.duration > 0 ? b.interaction.duration : (s ? s->settings.tapTime : 0.2f);
        if (now - b.tapStart <= duration + 1e-9) continue;
        // Held too long for a tap: canceled now, and the release that follows does nothing.
        b.tap = TapState::WaitRelease;
        // A tap that did not own the action times out silently.
        if (_driver != static_cast<int>(i)) continue;
        _driver = NoDriver;
        _value = glm::vec2(0.0f);
        Sample timeout;
        timeout.control = b.sample.control;
        if (!Fire(InputActionPhase::Canceled, glm::vec2(0.0f), timeout, now)) return;
    }
}

}  // namespace Engine
