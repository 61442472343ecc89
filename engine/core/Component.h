#pragma once
// Components: everything the game does lives in one. The engine calls the lifecycle hooks;
// a component is only visited in the per-frame phases whose hook it overrides (found at
// compile time when the component is created), so idle components cost nothing per frame.
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/InplaceFunction.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace Engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;
class Routine;
class World;
class Random;
struct Clock;

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum HookBit : uint16_t {
    HookUpdate = 1 << 0,
    HookLateUpdate = 1 << 1,
    HookFixedUpdate = 1 << 2,
};

// Phases with per-frame component lists, in list index order.
enum class UpdateList : int { Update = 0, LateUpdate = 1, FixedUpdate = 2, Count = 3 };

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* GetGameObject() const { return _gameObject; }
    Transform* GetTransform() const;
    const std::string& Name() const;
    // The World of this component's object, its game clock and its random numbers (each World
    // has its own, so code that reaches them this way never mixes two Worlds up).
    World& GetWorld() const;
    Clock& GetClock() const;
    Random& GetRandom() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool value);
    // Enabled, its object active in the hierarchy, and OnEnable has run.
    bool IsActiveAndEnabled() const { return _enabledCalled; }

    // Reflection type; null for a component type that was never registered.
    const TypeInfo* GetType() const { return _type; }
    // Registered type name, or "Component" for unregistered types.
    std::string_view TypeName() const;

    // Lifecycle hooks.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Contact hooks, fed by the physics world.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}

    // Routines owned by this component; they stop when its object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Delayed calls (scaled time), cancelled like routines.
    using DelayedCall = InplaceFunction<void(), 48>;
    void Invoke(DelayedCall call, float delay);
    // Calls a method registered for calls by name on this component after `delay`.
    void Invoke(std::string_view method, float delay);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;

    // Calls a method registered for calls by name on this component. False if there is none.
    bool CallMethod(std::string_view method, std::span<const Value> args = {});

    uint16_t HookMask() const { return _hooks; }
    int ExecutionOrder() const;

private:
    friend class World;
    friend class GameObject;
    friend class RoutineScheduler;

    GameObject* _gameObject = nullptr;
    const TypeInfo* _type = nullptr;
    uint16_t _hooks = 0;
    bool _enabled = true;
    bool _created = false;        // OnCreate has run
    bool _enabledCalled = false;  // between OnEnable and OnDisable
    bool _started = false;        // OnStart has run
    bool _startQueued = false;
    bool _destroyed = false;  // removal in progress or done
    bool _destroyRequested = false;
    int _listIndex[3] = {-1, -1, -1};
    int _routineCount = 0;
    int _invokeCount = 0;
};

// Components that the game switches on and off. All components carry the enabled flag here;
// the name is kept so game code reads as it was designed.
class Behaviour : public Component {};

template <class T>
constexpr uint16_t HookMaskOf() {
    uint16_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnUpdate), decltype(&Component::OnUpdate)>) mask |= HookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), decltype(&Component::OnLateUpdate)>)
        mask |= HookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnFixedUpdate), decltype(&Component::OnFixedUpdate)>)
        mask |= HookFixedUpdate;
    return mask;
}

}  // namespace Engine
