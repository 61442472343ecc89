#pragma once
// The runtime: every scene object, the per-phase component lists, routines, delayed calls,
// deferred destroys, scenes, the frame loop, the game clock, the random numbers and the engine
// subsystems. Nothing in it is shared: several Worlds may live in one process (tests make one
// each, some make two), and everything reaches its World through its own object.
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Time.h"

namespace Engine {

class AssetRegistry;
class CopyContext;

struct WorldOptions {
    float fixedDeltaTime = 0.02f;
    int maxFixedStepsPerFrame = 8;
    uint64_t seed = 0;
    bool headless = true;
};

class World {
public:
    explicit World(const WorldOptions& options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const WorldOptions& Options() const { return _options; }
    // Expires when this World starts shutting down: for things that may outlive it (the ad
    // presenter of the process-wide ad service) to tell whether it is still there.
    std::weak_ptr<const void> Alive() const { return _alive; }
    Clock& GetClock() { return _clock; }
    const Clock& GetClock() const { return _clock; }
    Random& GetRandom() { return _random; }

    // Runs one frame whose unscaled duration is `dt` seconds (headless and tests pass a fixed dt).
    void Step(float dt);
    // Runs frames of `dt` until `seconds` of game time have passed.
    void RunFor(float seconds, float dt);
    void StepFrames(int frames, float dt);

    // This World's subsystem of type T; null when it has none. Physics queries and component
    // hooks ask for one all the time, so each type gets an index into a per-World cache.
    template <class T>
    T* Get() const {
        static const size_t Slot = NextTypeSlot();
        if (Slot < _subsystemSlots.size() && _subsystemSlots[Slot].known)
            return static_cast<T*>(_subsystemSlots[Slot].ptr);
        return static_cast<T*>(FindSubsystem(typeid(T), Slot));
    }

    // One T per World, made on first use and destroyed with the World (after its objects, before
    // its subsystems). This is where state that the game keeps "once for the game" lives, so two
    // Worlds in one process never share it.
    template <class T>
    T& Local() {
        static const size_t Slot = NextTypeSlot();
        if (Slot >= _locals.size()) _locals.resize(Slot + 1);
        if (!_locals[Slot]) _locals[Slot] = std::make_shared<T>();
        return *static_cast<T*>(_locals[Slot].get());
    }

    // Frame loop.
    const PlayerLoopSystem& CurrentLoop() const { return _loop; }
    const PlayerLoopSystem& DefaultLoop() const { return _defaultLoop; }
    // Installed at the start of the next frame (the running loop is never changed under itself).
    void InstallLoop(PlayerLoopSystem loop);
    // Adds a step to the default and the current loop (for modules created after the World).
    void AddStep(std::string_view phase, PlayerLoopStep step, std::string_view after = {});
    // Same, placed before step `before` (at the start of the phase when `before` is empty).
    void AddStepBefore(std::string_view phase, PlayerLoopStep step, std::string_view before = {});

    // Profiling: called after every step with its duration; null switches it off.
    using StepObserver = void (*)(void* context, const PlayerLoopPhase& phase, const PlayerLoopStep& step,
                                  int64_t nanoseconds);
    void SetStepObserver(StepObserver observer, void* context) {
        _stepObserver = observer;
        _stepObserverContext = context;
    }

    // Objects.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    void Destroy(Object* object, float delay = 0.0f);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject* object);
    // Every live (not prototype) object, in creation order.
    const std::vector<GameObject*>& Objects() const { return _objects; }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    GameObject* Find(std::string_view path) const;

    // Scenes.
    Scene* ActiveScene() const { return _activeScene; }
    void SetActiveScene(Scene* scene);
    Scene* CreateScene(std::string name);
    Scene* DontDestroyScene() const { return _dontDestroyScene.get(); }
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return _scenes; }
    void UnloadScene(Scene* scene);
    void MoveToScene(GameObject* object, Scene* scene);

    AssetRegistry& Assets() { return *_assets; }
    RoutineScheduler& Routines() { return *_routines; }
    // The hidden scene that holds template prototypes.
    Scene* PrototypeScene() const { return _prototypeScene.get(); }

    // Lifecycle plumbing for GameObject/Component/loaders.
    void AttachComponent(Component* c);
    void SetObjectActive(GameObject* go, bool value);
    void SetComponentEnabled(Component* c, bool value);
    void OnParentChanged(GameObject& go);
    void OnLayerChanged(GameObject& go);
    // Runs creation hooks for a hierarchy built with `_constructing` set (load, instantiate).
    void FinishConstruction(GameObject* root);
    bool InFrame() const { return _inFrame; }
    // Loader plumbing: a new object whose hooks wait for FinishConstruction.
    GameObject* CreateObjectForLoad(std::string name, Transform* parent, Scene* scene, bool prototype);
    // Copies a hierarchy (fields copied, internal references remapped) without running hooks.
    GameObject* CloneHierarchy(const GameObject& original, Transform* parent, Scene* scene, bool prototype);
    // Makes `scene` (with these root objects built for it) the one level: other scenes are
    // unloaded and the roots get their creation hooks; deferred to the end of a running frame.
    void SwitchToScene(Scene* scene, std::vector<GameObject*> roots);
    void RemoveScene(Scene* scene);
    int64_t FixedStepCount() const { return _fixedStepCount; }

    // Delayed calls.
    void ScheduleCall(Component* owner, Component::DelayedCall call, std::string name, float delay);
    void CancelCalls(const Component* owner, std::string_view name, bool all);
    bool HasCalls(const Component* owner) const;

    // Fired after an object is added or before it is removed (modules index objects by it).
    Event<GameObject*> OnObjectDestroyed;

private:
    friend class Component;
    struct ListEntry {
        Component* component;
        int order;
        uint64_t serial;
    };
    struct PhaseList {
        std::vector<ListEntry> entries;
        std::vector<ListEntry> pending;
        bool holes = false;
    };
    struct DelayedEntry {
        Handle owner;
        Component* component;
        double due;
        Component::DelayedCall call;
        std::string name;
        bool cancelled;
    };
    struct TimedDestroy {
        Handle object;
        float due;
    };

    void BuildDefaultLoop();
    void RunPhase(PlayerLoopPhase& phase);
    void RunFixedSteps();
    void RunStarts();
    void RunList(UpdateList list);
    void FlushList(PhaseList& list, UpdateList which);
    void Register(Component* c);
    void Unregister(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void ActivateHierarchy(GameObject* go, bool parentActive);
    void StopOwned(Component* c);
    void RunDelayedCalls();
    void ProcessDestroys();
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void RunDestroyHooks(GameObject* go);
    void DeleteHierarchy(GameObject* go);
    void AddObject(GameObject* go);
    void CompactObjects();

    WorldOptions _options;
    std::shared_ptr<const void> _alive = std::make_shared<int>(0);
    Clock _clock;
    Random _random;
    PlayerLoopSystem _loop;
    PlayerLoopSystem _defaultLoop;
    std::optional<PlayerLoopSystem> _pendingLoop;
    std::vector<std::unique_ptr<Subsystem>> _subsystems;
    std::unordered_map<std::type_index, Subsystem*> _subsystemByType;
    struct SubsystemSlot {
        Subsystem* ptr = nullptr;
        bool known = false;
    };
    mutable std::vector<SubsystemSlot> _subsystemSlots;
    std::vector<std::shared_ptr<void>> _locals;
    // Type slots are numbered for the whole process (like the type registry); the values are per World.
    static size_t NextTypeSlot();
    Subsystem* FindSubsystem(std::type_index type, size_t slot) const;
    std::unique_ptr<AssetRegistry> _assets;
    std::unique_ptr<RoutineScheduler> _routines;

    std::vector<GameObject*> _objects;
    bool _objectHoles = false;
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::unique_ptr<Scene> _dontDestroyScene;
    std::unique_ptr<Scene> _prototypeScene;
    Scene* _activeScene = nullptr;

    PhaseList _lists[3];
    std::vector<Ref<Component>> _startQueue;
    std::vector<Ref<Component>> _startBatch;
    std::vector<DelayedEntry> _delayed;
    std::vector<DelayedEntry> _delayedPending;
    bool _runningDelayed = false;
    std::vector<Handle> _destroyQueue;
    std::vector<Handle> _destroyBatch;
    std::vector<TimedDestroy> _timedDestroys;
    bool _inFrame = false;
    StepObserver _stepObserver = nullptr;
    void* _stepObserverContext = nullptr;
    struct PendingSwitch {
        Scene* scene;
        std::vector<Ref<GameObject>> roots;
    };
    std::optional<PendingSwitch> _pendingSwitch;
    void DoSwitch(Scene* scene, const std::vector<GameObject*>& roots);
    GameObject* CloneNode(const GameObject& src, Transform* parent, Scene* scene, bool prototype, CopyContext& ctx,
                          std::vector<std::pair<const Component*, Component*>>& pairs);
    bool _shuttingDown = false;
    bool _subsystemsReady = false;
    int64_t _fixedStepCount = 0;
    double _realStart = 0;
};

inline Clock& Component::GetClock() const { return GetWorld().GetClock(); }
inline Random& Component::GetRandom() const { return GetWorld().GetRandom(); }

// Free functions in the style game code expects. Each acts in the World of the object it is
// given (the original's for Instantiate), so none needs a current World.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr);
template <class T>
T* Instantiate(const T& component, const glm::vec3& position, const glm::quat& rotation, Transform* parent = nullptr);
void Destroy(Object* object, float delay = 0.0f);
template <class T>
void Destroy(const Ref<T>& object, float delay = 0.0f) {
    Destroy(object.Get(), delay);
}
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(GameObject* object);
// The World an object lives in; null for null.
World* WorldOf(const Object* object);

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (GameObject* go : _objects) {
        if (!go || go->_destroyed || go->_prototype || (!includeInactive && !go->ActiveInHierarchy())) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (GameObject* go : _objects) {
        if (!go || go->_destroyed || go->_prototype || (!includeInactive && !go->ActiveInHierarchy())) continue;
        go->GetComponents(out);
    }
    return out;
}

// The component at the same place in the copy as `component` is in its original.
Component* FindCounterpart(const GameObject& originalRoot, const Component& component, GameObject& copyRoot);

template <class T>
T* Instantiate(const T& component, Transform* parent) {
    const GameObject& root = *component.GetGameObject();
    GameObject* copy = Instantiate(root, parent);
    return copy ? static_cast<T*>(FindCounterpart(root, component, *copy)) : nullptr;
}

template <class T>
T* Instantiate(const T& component, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
    const GameObject& root = *component.GetGameObject();
    GameObject* copy = Instantiate(root, position, rotation, parent);
    return copy ? static_cast<T*>(FindCounterpart(root, component, *copy)) : nullptr;
}

}  // namespace Engine
