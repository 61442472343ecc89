#pragma once
// Devices, the queue of device changes and the evaluation of enabled actions.
//
// Every change (hardware through a backend, scripts, tests, on-screen controls) is queued and
// applied in the next Update, in order; after each applied change the actions that read the
// changed controls are evaluated and their callbacks run, so a key pressed and released
// within one frame still starts, performs and cancels. Delta controls (mouse delta and scroll,
// touch delta) return to zero at the start of every update.
//
// In a World this is the subsystem that runs the "InputUpdate" step of the Input phase on the
// real-time clock (headless: the fixed frame time). Standalone (tools, engine tests) call
// Update(now) yourself.
#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Subsystem.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputAction.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"

namespace Engine {

class World;
struct InputCommand;

class InputSystem : public Subsystem {
public:
    struct Settings {
        float pressPoint = 0.5f;
        // The release point is this fraction of the press point, so a trigger hovering at the
        // press point does not chatter between performed and canceled.
        float releaseRatio = 0.75f;
        float tapTime = 0.2f;
    };

    InputSystem();
    explicit InputSystem(World& world);
    ~InputSystem() override;

    void AddLoopSteps(PlayerLoopSystem& loop) override;

    // One input update at real time `now` (seconds).
    void Update(double now);
    uint32_t GetFrame() const { return _frame; }
    double GetTime() const { return _now; }
    Settings settings;

    // Devices. Keyboard, mouse and touchscreen always exist; gamepads come and go.
    Keyboard& GetKeyboard() const { return *_keyboard; }
    Mouse& GetMouse() const { return *_mouse; }
    Touchscreen& GetTouchscreen() const { return *_touchscreen; }
    // The first hardware (non-virtual) gamepad, or null.
    Gamepad* GetGamepad() const;
    std::span<InputDevice* const> Devices(DeviceKind kind) const { return _byKind[static_cast<int>(kind)]; }
    InputDevice* FindDevice(int id) const;
    InputDevice& AddDevice(DeviceKind kind, std::string name, bool isVirtual = false);
    // Its held controls are released first, so actions they drove are canceled.
    void RemoveDevice(InputDevice& device);
    // The device on-screen controls of that kind share (made on first use).
    InputDevice& VirtualDevice(DeviceKind kind);
    // (device, added): after a device is added, before one is removed.
    Event<InputDevice&, bool> OnDeviceChanged;

    void Queue(const InputEvent& event);
    // Path-based feeding: queued on the first hardware device of the path's kind (a gamepad is
    // added if there is none). False with a message for a bad path or a path of the wrong shape.
    bool Press(std::string_view path, InputSource source = InputSource::Code, std::string* outError = nullptr);
    bool Release(std::string_view path, InputSource source = InputSource::Code, std::string* outError = nullptr);
    bool SetValue(std::string_view path, glm::vec2 value, InputSource source = InputSource::Code,
                  std::string* outError = nullptr);
    bool AddDelta(std::string_view path, glm::vec2 delta, InputSource source = InputSource::Code,
                  std::string* outError = nullptr);
    // One script line: "down PATH", "up PATH", "set PATH X [Y]", "delta PATH X [Y]",
    // "touch ID down|move|up X Y". False with a message when it cannot be applied.
    bool ApplyCommand(std::string_view line, InputSource source = InputSource::Script, std::string* outError = nullptr);
    // A command parsed before (an input script parses its lines once, when it loads).
    void ApplyCommand(const InputCommand& command, InputSource source = InputSource::Script);
    // The script line that reproduces an applied event (see OnEventApplied).
    static std::string FormatCommand(const InputEvent& event);
    // Every device change as it is applied, with its source; a session recorder writes
    // FormatCommand(event) for the ones it keeps.
    Event<const InputEvent&> OnEventApplied;

    // Actions currently evaluated (enabled and attached).
    int EnabledActionCount() const;

private:
    friend class InputAction;
    friend class InputActionAsset;

    void Init();
    void Register(InputAction* action);
    void Unregister(InputAction* action);
    void EvaluateTrigger(const InputTrigger& trigger);
    void ApplyEvent(const InputEvent& event);
    void BeginIteration() { ++_iterating; }
    void EndIteration();
    InputDevice* DefaultDevice(DeviceKind kind);
    bool QueuePath(std::string_view path, glm::vec2 value, bool delta, bool needsButton, InputSource source,
                   std::string* outError);

    World* _world = nullptr;
    std::vector<std::unique_ptr<InputDevice>> _devices;
    std::vector<InputDevice*> _byKind[DeviceKindCount];
    InputDevice* _virtual[DeviceKindCount] = {};
    Keyboard* _keyboard = nullptr;
    Mouse* _mouse = nullptr;
    Touchscreen* _touchscreen = nullptr;
    int _nextDeviceId = 1;

    std::vector<InputEvent> _queue;
    std::vector<InputEvent> _processing;
    std::vector<InputTrigger> _resets;

    std::vector<InputAction*> _actions;  // sorted by action order
    std::vector<InputAction*> _added;    // registered while iterating
    int _iterating = 0;
    bool _holes = false;

    uint32_t _frame = 0;
    double _now = 0;
};

}  // namespace Engine
