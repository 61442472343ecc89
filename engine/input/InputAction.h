#pragma once
// One action of a live action set. Phases: Disabled, Waiting, then Started / Performed /
// Canceled as its bound controls change; callbacks run in subscription order.
//
//   value        the strongest bound control drives it (the others are ignored while weaker);
//                started and performed when it leaves zero, performed on every change of value,
//                canceled when it returns to zero.
//   button       started and performed when the strongest control reaches the press point,
//                canceled when it falls below the release point; a second key held through the
//                release of the first keeps it performed.
//   passThrough  performed on every change of a bound control, never started or canceled.
//
// A binding with an interaction ("Tap") drives the phases itself while it is in progress.
// Whichever binding starts first owns the action until it completes or cancels.
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/input/ControlLayout.h"
#include "engine/input/InputActionDescription.h"
#include "engine/input/InputDevice.h"

namespace Engine {

class InputActionMap;
class InputSystem;

// Values of one device kind that changed; the actions reading any of them are evaluated.
struct InputTrigger {
    DeviceKind kind = DeviceKind::Keyboard;
    uint16_t offset = 0;
    uint16_t count = 0;
};

class InputAction {
public:
    struct CallbackContext {
        InputAction* action = nullptr;
        InputActionPhase phase = InputActionPhase::Waiting;
        const InputDevice* device = nullptr;  // of the driving control; null when none (disable, timeout)
        ControlPath control;                  // the driving control (a composite's strongest part)
        double time = 0;                      // real time of this phase change
        double startTime = 0;                 // real time at which the current interaction started
        glm::vec2 value{0.0f};

        double Duration() const { return time - startTime; }
        bool Started() const { return phase == InputActionPhase::Started; }
        bool Performed() const { return phase == InputActionPhase::Performed; }
        bool Canceled() const { return phase == InputActionPhase::Canceled; }
        // float, glm::vec2 or bool (at or beyond the press point).
        template <class T>
        T ReadValue() const {
            return action->Convert<T>(value);
        }
    };
    using Callback = Event<const CallbackContext&>;

    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;
    ~InputAction();

    Callback OnStarted;
    Callback OnPerformed;
    Callback OnCanceled;

    const std::string& Name() const { return _desc->name; }
    InputActionType Type() const { return _desc->type; }
    InputControlType ControlType() const { return _desc->controlType; }
    InputActionMap& ActionMap() const { return *_map; }

    void Enable();
    // Cancels (with a callback) when in progress.
    void Disable();
    bool Enabled() const { return _enabled; }
    InputActionPhase Phase() const { return _phase; }

    // The current value while in progress, zero otherwise. float, glm::vec2 or bool.
    template <class T>
    T ReadValue() const {
        return Convert<T>(IsInProgress() ? _value : glm::vec2(0.0f));
    }
    // The strongest bound control is at or beyond the press point (whatever the interactions say).
    bool IsPressed() const { return _pressed; }
    bool IsInProgress() const { return _phase == InputActionPhase::Started || _phase == InputActionPhase::Performed; }
    bool WasPressedThisFrame() const;
    bool WasReleasedThisFrame() const;
    bool WasPerformedThisFrame() const;

    int BindingCount() const { return static_cast<int>(_bindings.size()); }
    const InputBindingDescription& Binding(int index) const { return *_bindings[static_cast<size_t>(index)].desc; }
    // The control a plain binding reads now: its description's, or the override the player chose.
    const ControlPath& BindingControl(int index) const { return _bindings[static_cast<size_t>(index)].control; }
    // Points a plain (non-composite) binding at another control of the same device kind, for
    // this live set only; an empty path restores the description's. False with a reason for a
    // bad path, a composite binding, another device kind or an index out of range.
    bool OverrideBinding(int index, std::string_view path, std::string* outError = nullptr);
    // The same for part `part` (its place in the binding's parts) of a composite binding; part
    // -1 is the plain binding itself.
    bool OverrideBinding(int index, int part, std::string_view path, std::string* outError);
    // The control part `part` of composite binding `index` reads now.
    const ControlPath& PartControl(int index, int part) const {
        return _bindings[static_cast<size_t>(index)].parts[static_cast<size_t>(part)];
    }

    template <class T>
    T Convert(glm::vec2 value) const;

private:
    friend class InputActionAsset;
    friend class InputActionMap;
    friend class InputSystem;

    struct Sample {
        glm::vec2 value{0.0f};
        float magnitude = 0;
        const InputDevice* device = nullptr;
        ControlPath control;
    };
    enum class TapState : uint8_t { Idle, Pressed, WaitRelease };
    struct BindingState {
        const InputBindingDescription* desc = nullptr;
        ControlPath control;             // plain bindings: the description's control or its override
        std::vector<ControlPath> parts;  // composites: each part's control or its override
        InputInteraction interaction;
        bool suppressed = false;  // held when the action was enabled without an initial check
        TapState tap = TapState::Idle;
        double tapStart = 0;
        glm::vec2 tapPeak{0.0f};
        Sample sample;
    };
    static constexpr int NoDriver = -1;
    static constexpr int DefaultDriver = -2;  // the bindings without interactions, together

    InputAction(InputActionMap& map, const InputActionDescriptionEntry& desc, const InputMapDescription& mapDesc,
                int index, uint64_t order);

    uint64_t Order() const { return _order; }
    InputSystem* System() const;
    bool Reads(const InputTrigger& trigger) const;
    bool BindingReads(const BindingState& b, const InputTrigger& trigger) const;
    Sample SampleBinding(const BindingState& b) const;
    glm::vec2 ApplyActionProcessors(glm::vec2 v) const;
    float Magnitude(glm::vec2 v) const;

    // Called by the InputSystem.
    void Evaluate(const InputTrigger* trigger, double now);
    void Tick(double now);
    void Attach();  // the system became available (or changed)
    void Detach();  // the system is going away

    void Begin(double now);
    // False when a callback disabled or re-enabled the action (the evaluation must stop).
    bool Fire(InputActionPhase phase, glm::vec2 value, const Sample& sample, double now);
    void StepDefault(int best, int passThrough, double now);
    bool StepTap(int index, double now);
    void ResetRuntime();
    void SuppressHeldBindings();
    void ReportTypeMismatch(const char* asked) const;
    void MarkReads();
    float PressPoint() const;
    float ReleasePoint(float pressPoint) const;
    uint32_t Frame() const;

    InputActionMap* _map;
    const InputActionDescriptionEntry* _desc;
    std::vector<BindingState> _bindings;
    std::bitset<MaxControlValues> _reads[DeviceKindCount];
    uint64_t _order;
    bool _hasInteractions = false;

    bool _enabled = false;
    bool _registered = false;
    bool _pendingInitialCheck = false;
    InputActionPhase _phase = InputActionPhase::Disabled;
    int _driver = NoDriver;
    int _defaultBinding = -1;
    bool _defaultActive = false;
    bool _pressed = false;
    glm::vec2 _value{0.0f};
    double _startTime = 0;
    uint32_t _epoch = 0;
    uint32_t _pressedFrame = 0;
    uint32_t _releasedFrame = 0;
    uint32_t _performedFrame = 0;
    mutable bool _typeMismatchReported = false;
};

template <class T>
T InputAction::Convert(glm::vec2 v) const {
    const bool isVector = ControlType() == InputControlType::Vector2;
    if constexpr (std::is_same_v<T, glm::vec2>) {
        if (!isVector) ReportTypeMismatch("glm::vec2");
        return v;
    } else if constexpr (std::is_same_v<T, float>) {
        if (isVector) {
            ReportTypeMismatch("float");
            return Magnitude(v);
        }
        return v.x;
    } else if constexpr (std::is_same_v<T, bool>) {
        return Magnitude(v) >= PressPoint();
    } else {
        static_assert(sizeof(T) == 0, "ReadValue reads float, glm::vec2 or bool");
    }
}

}  // namespace Engine
